// Placeholder until the terminal back-end lands.
int main() { return 0; }
