/* The least any run costs: a statically linked program that does nothing. Its
   cost is the kernel's exec and exit plus the C library's own start-up. */
int main(void) { return 0; }
