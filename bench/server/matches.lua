-- wrk script: a different signed matchComplete upload on every request, read from BODIES_FILE
-- (a body line, then its hash line). Each wrk thread takes its own share of the uploads.
local requests = {}
local index = 0
local counter = 0

function setup(thread)
  counter = counter + 1
  thread:set("slice", counter)
end

function init(args)
  local threads = tonumber(os.getenv("WRK_THREADS") or "1")
  local body = nil
  local n = 0
  for line in io.lines(os.getenv("BODIES_FILE")) do
    if body == nil then
      body = line
    else
      n = n + 1
      if n % threads == (slice - 1) then
        requests[#requests + 1] = wrk.format("POST", "/matchComplete",
          {["Content-Type"] = "application/json; charset=UTF-8", ["hash"] = line}, body)
      end
      body = nil
    end
  end
end

function request()
  index = index + 1
  if index > #requests then index = 1 end
  return requests[index]
end
