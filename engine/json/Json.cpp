// The JSON record layer: see Json.h.
