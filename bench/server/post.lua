-- wrk script: one fixed signed POST (BODY and HASH come from the environment).
wrk.method = "POST"
wrk.body = os.getenv("BODY")
wrk.headers["Content-Type"] = "application/json; charset=UTF-8"
wrk.headers["hash"] = os.getenv("HASH")


