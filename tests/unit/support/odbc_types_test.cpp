// Compiles the layout checks of OdbcTypes.h against unixODBC's headers.
#include "support/OdbcTypes.h"

#include <gtest/gtest.h>

TEST(OdbcTypes, LengthSentinelsKeepTheirOdbcValues)
{
    EXPECT_EQ(SQL_NTS, -3);
    EXPECT_EQ(SQL_NULL_DATA, -1);
    EXPECT_EQ(sizeof(SQLLEN), sizeof(void*));
}
