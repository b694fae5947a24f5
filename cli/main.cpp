#include <cstdio>
int main() { std::puts("brelune-cli"); return 0; }
