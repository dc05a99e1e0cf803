/*
 * Runs the shared layout tests with the argument 96.
 */
#include "LayoutTests.h"

ORISANDE_LAYOUT_TEST_MAIN(96)
#include "moc_LayoutTests.cpp"
