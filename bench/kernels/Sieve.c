/* Primes below five million, sieved twenty times. */
#include <stdio.h>

#define LIMIT 5000000LL

static long long composite[LIMIT + 1];

int main(void) {
    long long count = 0;
    for (long long pass = 1; pass <= 20; ++pass) {
        /* Flags and count start afresh in each pass, so the printed number is that of one pass,
           not of twenty added up. */
        for (long long i = 0; i <= LIMIT; ++i)
            composite[i] = 0;
        count = 0;
        for (long long i = 2; i <= LIMIT; ++i) {
            if (composite[i] == 0) {
                ++count;
                /* Smaller multiples have a smaller prime factor and are already marked: for 5,
                   marking starts at 25. */
                for (long long j = i * i; j <= LIMIT; j += i)
                    composite[j] = 1;
            }
        }
    }
    printf("%lld\n", count);
    return 0;
}
