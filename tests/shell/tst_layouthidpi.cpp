/*
 * Runs the same shared layout tests with 192 instead.
 */
#include "LayoutTests.h"

ORISANDE_LAYOUT_TEST_MAIN(192)
#include "moc_LayoutTests.cpp"
