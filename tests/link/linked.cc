/*
 * Gives the build's LINKED_VALUE as exit status or through linked().
 */
#ifdef LINKED_MAIN
int main() { return LINKED_VALUE; }
#else
int linked() { return LINKED_VALUE; }
#endif
