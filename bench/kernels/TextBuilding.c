/* Text built from its last 32 characters and a number, two million times. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
    char *text = calloc(1, 1);
    for (long long i = 1; i <= 2000000; ++i) {
        size_t length = strlen(text);
        /* At most 32 characters are carried over, so the text stays short: the last number has 7
           digits, which makes the final length 39. */
        const char *right = length > 32 ? text + length - 32 : text;
        char number[32];
        int digits = snprintf(number, sizeof number, "%lld", i);
        size_t rightLength = strlen(right);
        char *next = malloc(rightLength + (size_t)digits + 1);
        memcpy(next, right, rightLength);
        /* The extra byte copies the terminator. The old text is freed only afterwards, because
           right points into it. */
        memcpy(next + rightLength, number, (size_t)digits + 1);
        free(text);
        text = next;
    }
    printf("%zu\n", strlen(text));
    free(text);
    return 0;
}
