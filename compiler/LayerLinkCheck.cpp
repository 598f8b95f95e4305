// Linked with every object of one compiler layer and only the layers below it: the link fails when
// the layer calls upwards.
int main() {
    return 0;
}
