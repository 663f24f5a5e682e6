#!/usr/bin/env python3
"""Writes signed request bodies the way the game signs them, for wrk and the soak client.

  sign.py window PREFIX MIN MAX [COUNTRY]     one getLeaderboard body and its hash header
  sign.py mainpage PREFIX [COUNTRY]           one anonymous getMainPage body and hash
  sign.py matches PREFIX SECRET IDS_FILE N [FIRST]
                                              N matchComplete uploads (unique salts and records,
                                              numbered from FIRST): body line, hash line
"""
import base64, hashlib, hmac, json, random, sys, time

def body_of(record):
    return json.dumps(record, separators=(",", ":"), ensure_ascii=False)

def sign(prefix, salt, user, body):
    return hashlib.sha256((prefix + salt + user + body).encode()).hexdigest()

def jwt(secret, sub):
    b64 = lambda b: base64.urlsafe_b64encode(b).rstrip(b"=").decode()
    header = b64(b'{"alg":"HS256","typ":"JWT"}')
    now = int(time.time())
    payload = b64(body_of({"sub": sub, "iat": now, "exp": now + 86400}).encode())
    mac = hmac.new(secret.encode(), (header + "." + payload).encode(), hashlib.sha256).digest()
    return header + "." + payload + "." + b64(mac)

def main():
    kind, prefix = sys.argv[1], sys.argv[2]
    if kind == "window":
        salt = str(random.randrange(0, 2**31 - 1))
        country = sys.argv[5] if len(sys.argv) > 5 else ""
        body = body_of({"salt": salt, "serverReturnCode": -1, "jwt": "", "min": int(sys.argv[3]),
                        "max": int(sys.argv[4]), "country": country})
        print(body); print(sign(prefix, salt, "", body))
    elif kind == "mainpage":
        salt = str(random.randrange(0, 2**31 - 1))
        country = sys.argv[3] if len(sys.argv) > 3 else ""
        body = body_of({"salt": salt, "serverReturnCode": -1, "jwt": "", "country": country})
        print(body); print(sign(prefix, salt, "", body))
    elif kind == "matches":
        secret, ids, count = sys.argv[3], open(sys.argv[4]).read().split(), int(sys.argv[5])
        first = int(sys.argv[6]) if len(sys.argv) > 6 else 0
        tokens = {i: jwt(secret, i) for i in ids}
        level = {"level": 0, "version": 0, "blocks": []}
        for n in range(first, first + count):
            user = ids[n % len(ids)]
            salt = str(n)
            body = body_of({"salt": salt, "serverReturnCode": -1, "jwt": tokens[user],
                            "result": [{"time": 0, "order": random.randint(1, 4), "isVideoWatched": False,
                                        # A record of its own: uploads of the same results count once.
                                        "record": "match-%d" % n, "carId": 0, "level": level,
                                        "isCompleted": True}],
                            "version": 50})
            print(body); print(sign(prefix, salt, user, body))
    else:
        sys.exit(__doc__)

main()
