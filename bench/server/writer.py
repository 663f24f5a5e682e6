#!/usr/bin/env python3
"""Client side of the crash and soak scripts.

  writer.py stream PORT ADMIN_KEY ACK_FILE        designer-level uploads, one level per request,
                                                  appending every acknowledged level to ACK_FILE
                                                  until the server goes away
  writer.py fetch PORT ADMIN_KEY                  prints the stored level numbers, one a line
  writer.py soak PORT PREFIX RATE SECONDS PID     signed leaderboard reads and, one request in ten,
                                                  support-ticket writes at a fixed rate; prints
                                                  errors and the server's memory every 10 s
"""
import hashlib, http.client, json, random, sys, time

def post(conn, path, body, headers=None):
    h = {"Content-Type": "application/json; charset=UTF-8"}
    h.update(headers or {})
    conn.request("POST", path, body=body.encode(), headers=h)
    r = conn.getresponse()
    return r.status, r.read().decode()

def compact(record):
    return json.dumps(record, separators=(",", ":"))

def stream(port, key, ack_file):
    conn = http.client.HTTPConnection("127.0.0.1", int(port), timeout=5)
    with open(ack_file, "a", buffering=1) as acks:
        for level in range(1, 10**7):
            data = compact({"level": level, "version": 0, "blocks": []})
            import base64
            body = compact({"key": key, "username": "reconcile",
                            "data": [{"level": level, "levelData": base64.b64encode(data.encode()).decode()}]})
            try:
                status, _ = post(conn, "/adminPanel/saveEditorLevels", body)
            except Exception:
                return  # the server is gone: what was not answered is not acknowledged
            if status == 200:
                acks.write(f"{level}\n")

def fetch(port, key):
    conn = http.client.HTTPConnection("127.0.0.1", int(port), timeout=10)
    status, text = post(conn, "/adminPanel/getEditorLevels", compact({"key": key, "username": "reconcile", "data": []}))
    assert status == 200, text
    for entry in json.loads(text)["levelArray"]:
        print(entry["level"])

def rss_kb(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS"):
            return int(line.split()[1])
    return -1

def soak(port, prefix, rate, seconds, pid):
    rate, seconds = float(rate), float(seconds)
    conn = http.client.HTTPConnection("127.0.0.1", int(port), timeout=5)
    sent = errors = 0
    start = time.monotonic()
    next_report = start + 10
    samples = []
    while time.monotonic() - start < seconds:
        due = start + sent / rate
        pause = due - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        salt = str(random.randrange(0, 2**31 - 1))
        if sent % 10 == 9:  # one request in ten writes: an anonymous support ticket
            body = compact({"email": "soak@example.com", "content": f"soak {sent}", "gameID": "skyrally"})
            path, headers = "//base/supportTicket", {}
        else:
            low = random.randint(1, 900000)
            body = compact({"salt": salt, "serverReturnCode": -1, "jwt": "", "min": low, "max": low + 99,
                            "country": ""})
            path = "/getLeaderboard"
            headers = {"hash": hashlib.sha256((prefix + salt + body).encode()).hexdigest()}
        try:
            status, _ = post(conn, path, body, headers)
            if status != 200:
                errors += 1
        except Exception:
            errors += 1
            conn = http.client.HTTPConnection("127.0.0.1", int(port), timeout=5)
        sent += 1
        if time.monotonic() >= next_report:
            next_report += 10
            samples.append(rss_kb(pid))
            print(f"t={time.monotonic() - start:6.0f}s sent={sent} errors={errors} rss={samples[-1]} kB", flush=True)
    growth = samples[-1] - samples[len(samples) // 2] if len(samples) > 2 else 0
    print(f"soak: {sent} requests at {rate:g}/s, {errors} errors, resident memory "
          f"{samples[0] if samples else -1} -> {samples[-1] if samples else -1} kB "
          f"(second half growth {growth} kB)")
    sys.exit(1 if errors else 0)

if __name__ == "__main__":
    kind = sys.argv[1] if len(sys.argv) > 1 else ""
    if kind == "stream": stream(*sys.argv[2:5])
    elif kind == "fetch": fetch(*sys.argv[2:4])
    elif kind == "soak": soak(*sys.argv[2:7])
    else: sys.exit(__doc__)
