// The protocol library: message records shared by the game and its backend.
