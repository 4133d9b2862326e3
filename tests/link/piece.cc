/*
 * Returns the build's PIECE_VALUE from main or, without PIECE_MAIN, piece().
 */
#ifdef PIECE_MAIN
int main() { return PIECE_VALUE; }
#else
int piece() { return PIECE_VALUE; }
#endif
