// Keeps the game library non-empty while its subsystems are added one by one.
