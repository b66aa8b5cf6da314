// The main of every GoogleTest executable. A run in which some tests were skipped (no
// dictionary, no pdftotext, run as root...) and none failed ends with kUebersprungen, which
// CTest reports as a skip rather than a pass.
#include "common/Ueberspringen.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int ergebnis = RUN_ALL_TESTS();
    if (ergebnis != 0)
        return ergebnis;
    return testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? velto::test::kUebersprungen : 0;
}
