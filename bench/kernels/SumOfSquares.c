/* Integer arithmetic over a checked array, in a routine called two hundred times. */
#include <stdio.h>

static long long values[1024];

static long long sumOfSquares(long long count) {
    long long total = 0;
    for (long long i = 0; i <= count - 1; ++i) {
        values[i % 1024] = (i % 1000) * (i % 1000);
        total = total + values[i % 1024];
    }
    return total;
}

int main(void) {
    long long result = 0;
    for (long long pass = 1; pass <= 200; ++pass)
        result = result + sumOfSquares(1000000 + pass);
    printf("%lld\n", result);
    return 0;
}
