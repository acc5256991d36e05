/* Exported so SharedLibraryTest can resolve it by name and check that it returns 42. */
int kestrane_test_answer(void) { return 42; }
