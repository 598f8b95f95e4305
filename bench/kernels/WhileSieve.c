/* Primes below two million, sieved ten times with While loops and counters stepped by hand. */
#include <stdio.h>

#define SIZE 2000000LL

static long long flags[SIZE + 1];

int main(void) {
    long long count = 0;
    long long pass = 1;
    while (pass <= 10) {
        long long i = 0;
        while (i <= SIZE) {
            flags[i] = 1;
            i = i + 1;
        }
        count = 0;
        i = 2;
        while (i <= SIZE) {
            if (flags[i] == 1) {
                count = count + 1;
                long long j = i * i;
                while (j <= SIZE) {
                    flags[j] = 0;
                    j = j + i;
                }
            }
            i = i + 1;
        }
        pass = pass + 1;
    }
    printf("%lld\n", count);
    return 0;
}
