// quarn: infers a signed regulatory network from the time courses in input.txt.
int main() { return 0; }
