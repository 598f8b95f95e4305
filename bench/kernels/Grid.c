/* Nested loops over a 1000 x 1000 grid, fifty passes. */
#include <stdio.h>

/* Static storage starts at zero, so after the passes a cell holds 50 * r * c + 1275, the sum of 1
   to 50 being 1275. */
static long long grid[1000][1000];

int main(void) {
    long long total = 0;
    for (long long pass = 1; pass <= 50; ++pass)
        for (long long r = 0; r <= 999; ++r)
            for (long long c = 0; c <= 999; ++c)
                grid[r][c] = grid[r][c] + r * c + pass;
    for (long long r = 0; r <= 999; ++r)
        for (long long c = 0; c <= 999; ++c)
            total = total + grid[r][c] % 7;
    printf("%lld\n", total);
    return 0;
}
