#include <cstdio>

int main()
{
    std::fprintf(stderr, "kestrane: the \"wx\" user interface is not built yet\n");
    return 1;
}
