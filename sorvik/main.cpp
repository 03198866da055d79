// sorvik: infers a signed regulatory network from steady-state samples.
int main() { return 0; }
