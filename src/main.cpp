// Replaced by the shell module.
int main() { return 0; }
