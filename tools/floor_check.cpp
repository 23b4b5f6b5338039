// Linked with every object of one floor of the program and only the floors
// below it; it exists to fail the build when a floor reaches upwards.
int main() { return 0; }
