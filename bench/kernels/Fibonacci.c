/* Recursive calls: every call has a frame, a parameter and three statements. */
#include <stdio.h>

static long long fibonacci(long long n) {
    if (n < 2)
        return n;
    return fibonacci(n - 1) + fibonacci(n - 2);
}

int main(void) {
    printf("%lld\n", fibonacci(36));
    return 0;
}
