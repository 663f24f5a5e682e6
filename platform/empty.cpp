// Keeps the platform library non-empty while its services are added one by one.
