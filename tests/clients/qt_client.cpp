// Qt 6's QODBC against the seeded server: qt_client CONNECTION_STRING DSN.
// Prints "ok NAME" or "not ok NAME: ..." per case and "done"; exits 1 when a case failed.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
int g_failed = 0;

void Check(const char* name, const QString& actual, const QString& expected)
{
    if (actual == expected)
    {
        std::printf("ok %s\n", name);
        return;
    }
    std::printf("not ok %s: got [%s], expected [%s]\n", name, qPrintable(actual), qPrintable(expected));
    ++g_failed;
}

// The rows a query gives, read forward only: cells joined by "|", rows by ";" (null as "NULL").
QString Rows(QSqlQuery& query)
{
    QStringList rows;
    while (query.next())
    {
        QStringList cells;
        for (int i = 0; i < query.record().count(); ++i)
        {
            cells << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        }
        rows << cells.join('|');
    }
    if (query.lastError().isValid())
    {
        rows << "error: " + query.lastError().text();
    }
    return rows.join(';');
}

// A forward-only query prepared with bound values, executed; its rows or its error.
QString Run(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
    {
        return "prepare failed: " + query.lastError().text();
    }
    for (const QVariant& value : values)
    {
        query.addBindValue(value);
    }
    if (!query.exec())
    {
        return "exec failed: " + query.lastError().text();
    }
    return Rows(query);
}

QString FieldsOf(const QSqlRecord& record)
{
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
    {
        fields << record.fieldName(i) + ":" + QString::number(record.field(i).metaType().id());
    }
    return fields.join(',');
}

QSqlDatabase Open(const QString& name, const QString& databaseName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", name);
    db.setDatabaseName(databaseName);
    if (!db.open())
    {
        std::printf("not ok open %s: %s\n", qPrintable(name), qPrintable(db.lastError().text()));
        ++g_failed;
    }
    return db;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
    {
        std::fputs("usage: qt_client CONNECTION_STRING DSN\n", stderr);
        return 2;
    }
    {
        QSqlDatabase db = Open("text", QString::fromUtf8(argv[1]));
        const QString longText(1500, QChar(0x00e9));
        struct Case
        {
            const char* name;
            std::function<QString()> run;
            QString expected;
        };
        const std::vector<Case> cases = {
            {"prepared parameters",
             [&] {
                 return Run(db, "SELECT N, LABEL FROM NUMBERS WHERE N BETWEEN ? AND ? ORDER BY N", {4, 6});
             },
             "4|n4;5|n5;6|n6"},
            // QODBC reads a DECIMAL as a double by default.
            {"a text read forward only",
             [&] { return Run(db, "SELECT K, BI, DC, VC, WV, DT, TS FROM TYPED ORDER BY K"); },
             QString::fromUtf8(
                 "1|9007199254740993|12345678.9|Zürich|Kraków|2020-01-02|2020-01-02T03:04:05.006;"
                 "2|NULL|NULL|NULL|NULL|NULL|NULL")},
            {"a 1500-character text as a parameter",
             [&]
             {
                 const QString written = Run(db, "UPSERT INTO NOTES VALUES (?, ?)", {5, longText});
                 return written.isEmpty()
                            ? Run(db, "SELECT LENGTH(BODY) FROM NOTES WHERE ID = ? AND BODY = ?",
                                  {5, longText})
                            : written;
             },
             "1500"},
            {"many rows", [&] { return QString::number(Run(db, "SELECT N FROM NUMBERS").split(';').size()); },
             "2500"},
            {"tables()", [&] { return db.tables(QSql::Tables).join(','); }, "NOTES,NUMBERS,TYPED"},
            {"record(table)", [&] { return FieldsOf(db.record("NOTES")); },
             QString("ID:%1,BODY:%2").arg(QMetaType::Int).arg(QMetaType::QString)},
            {"an error", [&] { return Run(db, "SELEC 1").contains("syntax error") ? "error" : "no error"; },
             "error"},
        };
        for (const Case& c : cases)
        {
            Check(c.name, c.run(), c.expected);
        }
        db.close();
        QSqlDatabase named = Open("dsn", QString::fromUtf8(argv[2]));
        Check("connect by DSN", Run(named, "SELECT COUNT(*) FROM NUMBERS"), "2500");
        named.close();
    }
    QSqlDatabase::removeDatabase("text");
    QSqlDatabase::removeDatabase("dsn");
    std::puts("done");
    return g_failed == 0 ? 0 : 1;
}
