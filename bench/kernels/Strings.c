/* Two million short strings built from numbers and measured. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
    long long total = 0;
    for (long long i = 1; i <= 2000000; ++i) {
        char number[32];
        snprintf(number, sizeof number, "%lld", i);
        /* Counts the prefix, the digits and the semicolon: for 42 that is 5 + 2 + 1 = 8, and
           malloc adds one byte for the terminator. */
        size_t length = strlen("item ") + strlen(number) + 1;
        char *text = malloc(length + 1);
        snprintf(text, length + 1, "item %s;", number);
        total += (long long)strlen(text);
        free(text);
    }
    printf("%lld\n", total);
    return 0;
}
