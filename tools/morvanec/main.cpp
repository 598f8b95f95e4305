#include <cstdio>

int main(int argc, char **) {
    if (argc < 2) {
        std::fputs("usage: morvanec [--stop-after=STAGE] [--dump-syntax] [--quiet] FILE\n", stderr);
        return 2;
    }
    return 0;
}
