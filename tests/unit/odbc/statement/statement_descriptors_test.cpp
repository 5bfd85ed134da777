// A statement's descriptors: the implicit four of their own kinds, and explicit application
// descriptors made current, shared and freed.
#include "../OdbcTestDriver.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/statement/Statement.h"

namespace
{
using namespace Orvane;
using namespace Orvane::ODBC;

class StatementDescriptorsTest : public OrvaneTest::OdbcFixture
{
protected:
    void SetUp() override
    {
        OdbcFixture::SetUp();
        ASSERT_EQ(Connect(), SQL_SUCCESS);
    }
    AppDescriptor& AllocDescriptor()
    {
        SQLHANDLE handle = nullptr;
        EXPECT_EQ(Dbc().SQLAllocHandle(SQL_HANDLE_DESC, m_hdbc, &handle), SQL_SUCCESS);
        m_descriptorHandle = handle;
        return static_cast<AppDescriptor&>(*TheDriver().GetDescriptor(handle));
    }
    SQLHANDLE m_descriptorHandle = nullptr;
};

TEST_F(StatementDescriptorsTest, ImplicitDescriptorsAreOfTheirKinds)
{
    Statement& statement = Stmt(AllocStatement());
    EXPECT_NE(dynamic_cast<ImplParamDescriptor*>(&statement.GetImplicitDescriptor(DescriptorKind::kImplementationParameter)),
              nullptr);
    EXPECT_NE(dynamic_cast<ImplRowDescriptor*>(&statement.GetImplicitDescriptor(DescriptorKind::kImplementationRow)),
              nullptr);
    EXPECT_EQ(&statement.GetCurrentARD(), &statement.GetImplicitDescriptor(DescriptorKind::kApplicationRow));
    EXPECT_EQ(&statement.GetCurrentAPD(), &statement.GetImplicitDescriptor(DescriptorKind::kApplicationParameter));
    EXPECT_TRUE(statement.GetCurrentARD().HasBookmarkRecord());
    EXPECT_FALSE(statement.GetCurrentAPD().HasBookmarkRecord());
    // The IRD answers HY007 until a query describes it.
    SQLSMALLINT count = 0;
    EXPECT_EQ(statement.GetIRD().SQLGetDescFieldW(0, SQL_DESC_COUNT, &count, 0, nullptr), SQL_ERROR);
}

// One explicit descriptor as ARD and APD of one statement and ARD of another: freeing it makes
// every use fall back to the implicit descriptor; a freed statement leaves it usable.
TEST_F(StatementDescriptorsTest, FreeingAnExplicitDescriptorRestoresTheImplicitOnes)
{
    Statement& first = Stmt(AllocStatement());
    SQLHSTMT secondHandle = AllocStatement();
    Statement& second = Stmt(secondHandle);
    AppDescriptor& shared = AllocDescriptor();
    first.SetAppRowDescriptor(shared);
    first.SetAppParamDescriptor(shared);
    second.SetAppRowDescriptor(shared);
    EXPECT_EQ(static_cast<ExplicitAppDescriptor&>(shared).GetListenerCount(), 2u);
    EXPECT_EQ(Dbc().SQLFreeHandle(SQL_HANDLE_STMT, secondHandle), SQL_SUCCESS);
    EXPECT_EQ(static_cast<ExplicitAppDescriptor&>(shared).GetListenerCount(), 1u);
    EXPECT_EQ(Dbc().SQLFreeHandle(SQL_HANDLE_DESC, m_descriptorHandle), SQL_SUCCESS);
    EXPECT_EQ(&first.GetCurrentARD(), &first.GetImplicitDescriptor(DescriptorKind::kApplicationRow));
    EXPECT_EQ(&first.GetCurrentAPD(), &first.GetImplicitDescriptor(DescriptorKind::kApplicationParameter));
    EXPECT_THROW(first.DropDescriptor(first.GetCurrentARD()), Support::ErrorException);
}
} // namespace
