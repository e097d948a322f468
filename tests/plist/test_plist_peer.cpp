// Round trips against an independent property-list implementation: Python's
// plistlib reads what our writer produces, and our reader reads what plistlib
// produces, in XML and in binary form. Values are compared through a common
// typed JSON form.

#include "plistTestUtil.h"

#include "plist/plistBinary.h"
#include "plist/plistDocument.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>

namespace {

// initTestCase skips the whole test when this interpreter is absent.
const char *const kPython = "/usr/bin/python3";

// The type name is compared regardless of letter case, so "Dict" and "dict" both count as
// containers.
bool isContainer(const QString &type, const char *name)
{
    return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The typed JSON of a node, read through the typed accessors.
QJsonObject canon(plistDict *node);

// Each entry becomes {"t": type, "v": value} in a form that compares exactly. Containers recurse
// through canon, and only their "v" is kept. Integers become decimal strings, which avoids JSON's
// double rounding above 2^53. Dates are written to the second, without a zone.
QJsonObject canonEntry(plistDict *node, const QString &key)
{
    const QString type = node->GetType(key);
    QJsonObject o;
    if (isContainer(type, "dict") || isContainer(type, "array")) {
        o["t"] = type;
        o["v"] = canon(node->child(key))["v"];
        return o;
    }
    o["t"] = type;
    if (type == "string") {
        o["v"] = node->GetString(key);
    } else if (type == "integer") {
        o["v"] = QString::number(node->GetInteger(key));
    } else if (type == "real") {
        // A real is compared by its 64-bit pattern written as a decimal integer. So 0.1 and its
        // nearest neighbour differ, and -0.0 differs from 0.0.
        const double x = node->GetDouble(key);
        qint64 bits;
        std::memcpy(&bits, &x, sizeof bits);
        o["v"] = QString::number(bits);
    } else if (type == "boolean") {
        o["v"] = node->GetBoolean(key);
    } else if (type == "date") {
        o["v"] = node->GetDate(key).toString("yyyy-MM-ddTHH:mm:ss");
    } else if (type == "data") {
        // Decoding and re-encoding the base64 normalises line breaks and padding, so only the
        // bytes themselves are compared.
        o["v"] = QString::fromLatin1(QByteArray::fromBase64(node->GetData(key).toLatin1()).toBase64());
    } else {
        // An unknown type name puts a marker into the output, so the comparison fails visibly.
        o["v"] = "unexpected type";
    }
    return o;
}

// Arrays are walked by the index strings "0" to count-1. Dictionaries are walked through the keys
// of the types map. QJsonObject sorts keys, so entry order never matters.
QJsonObject canon(plistDict *node)
{
    QJsonObject o;
    if (node->isArray) {
        QJsonArray a;
        for (int i = 0; i < node->count(); ++i)
            a.append(canonEntry(node, QString::number(i)));
        o["t"] = "array";
        o["v"] = a;
    } else {
        QJsonObject d;
        for (const QByteArray &key : node->types.keys())
            d[QString::fromUtf8(key)] = canonEntry(node, QString::fromUtf8(key));
        o["t"] = "dict";
        o["v"] = d;
    }
    return o;
}

} // namespace

class TestPlistPeer : public QObject
{
    Q_OBJECT

private:
    // Fixtures and written files live here. They are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_script;

    // Runs the helper script with a 60-second limit. A crash or timeout reports exit code -1. When
    // the caller asks for the code and the script finished with a non-zero status, an empty result
    // is returned without a warning, because the caller inspects the status itself (for example,
    // 2). Standard output is returned only on success.
    QByteArray python(const QStringList &args, int *exitCode = nullptr)
    {
        QProcess p;
        p.start(kPython, QStringList{m_script} + args);
        const bool finished = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
        if (exitCode)
            *exitCode = finished ? p.exitCode() : -1;
        if (!finished || p.exitCode() != 0) {
            if (exitCode && finished)
                return QByteArray();
            qWarning() << "python failed:" << p.readAllStandardError();
            return QByteArray();
        }
        return p.readAllStandardOutput();
    }

    // The script prints the typed JSON form. Any failure yields an empty object, which the tests
    // check with isEmpty.
    QJsonObject plistlibRead(const QString &path) { return QJsonDocument::fromJson(python({"read", path})).object(); }

    // The string under "v" as libplist reads the binary file.
    static QString libplistString(const QString &path)
    {
        const QByteArray bytes = plisttest::readFile(path);
        plist_t root = nullptr;
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
        if (!root)
            return QStringLiteral("<not read>");
        QString out = QStringLiteral("<no string>");
        if (plist_t v = plist_dict_get_item(root, "v")) {
            char *text = nullptr;
            plist_get_string_val(v, &text);
            if (text)
                out = QString::fromUtf8(text);
            free(text);
        }
        plist_free(root);
        return out;
    }

    static QJsonObject jsonFile(const QString &path)
    {
        return QJsonDocument::fromJson(plisttest::readFile(path)).object();
    }

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(kPython))
            QSKIP("Python 3 is not installed");
        QVERIFY(m_dir.isValid());
        m_script = QStringLiteral(WENDREL_SOURCE_DIR "/tests/plist/plist_peer.py");
        QVERIFY(QFileInfo::exists(m_script));
        QVERIFY(QDir().mkpath(m_dir.filePath("fixtures")));
        // "make" writes each fixture in XML, binary and JSON form. The check for mixed.json shows
        // that the script ran.
        python({"make", m_dir.filePath("fixtures")});
        QVERIFY(QFileInfo::exists(m_dir.filePath("fixtures/mixed.json")));
    }

    void ourDocumentLoadsInPlistlib()
    {
        const QString path = m_dir.filePath("ours.plist");
        {
            plist doc(path);
            plistDict *r = doc.root;
            r->SetString("currentWorld", QString::fromUtf8("Northreach \u00e9\u00e8 \u65e5\u672c"));
            r->SetString("markup", "a < b > c & d; &amp; \"q\" 'a'");
            r->SetString("empty", "");
            r->SetString("key & <markup>", "value");
            r->SetBoolean("clearName", false);
            r->SetBoolean("flag", true);
            // The fractional 2.6 is stored as 3, which is asserted below. 2^40 needs more than 32
            // bits.
            r->SetInteger("count", 2.6);
            r->SetInteger("negative", -4);
            r->SetInteger("large", 1099511627776.0);
            r->SetDouble("ratio", 0.1);
            r->SetReal("third", 1.0 / 3);
            r->SetDouble("big", 1e20);
            r->SetDouble("whole", 2);
            r->SetDate("when", QDateTime(QDate(2007, 3, 5), QTime(9, 4, 0)));
            QByteArray bytes;
            for (int i = 0; i < 256; ++i)
                bytes += char(i);
            r->SetData("blob", QString::fromLatin1(bytes.toBase64()));
            // child creates a dictionary when the key is absent, so "deeper" becomes an empty
            // dictionary.
            r->child("settings")->SetString("inner", "x");
            r->child("settings")->child("deeper");
            r->AddArray("list");
            plistDict *list = r->child("list");
            list->AppendString("one & two");
            list->AppendInteger(2);
            list->AppendDouble(-0.5);
            list->AppendBoolean(false);
            list->AppendDate(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
            list->AppendData("AAEC");
            list->AppendDict();
            list->index(6)->SetString("in", "array");
            list->AppendList({"p", "q"}, 0, 1);
            list->AppendArray();
            doc.Save();
            QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
        }
        plist doc(path);
        const QJsonObject theirs = plistlibRead(path);
        QVERIFY(!theirs.isEmpty());
        // plistlib and our own reader must agree on every entry, not just the two spot checks that
        // follow.
        QCOMPARE(theirs, canon(doc.root));
        QCOMPARE(theirs["v"]["count"]["v"].toString(), QString("3"));
        QCOMPARE(theirs["v"]["markup"]["v"].toString(), QString("a < b > c & d; &amp; \"q\" 'a'"));
    }

    void plistlibDocumentsLoad_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mixed") << "mixed";
        QTest::newRow("arrays") << "arrays";
        QTest::newRow("wide") << "wide";
    }

    // The XML fixture must match plistlib's JSON. After our save over the same file, both readers
    // must still produce that JSON.
    void plistlibDocumentsLoad()
    {
        QFETCH(QString, name);
        const QString xml = m_dir.filePath("fixtures/" + name + ".xml");
        const QJsonObject expected = jsonFile(m_dir.filePath("fixtures/" + name + ".json"));
        QVERIFY(!expected.isEmpty());

        plist doc(xml);
        QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
        QCOMPARE(canon(doc.root), expected);

        // Written again by us, the values survive for both readers.
        doc.Save();
        QVERIFY(!doc.error);
        QCOMPARE(plistlibRead(xml), expected);
        plist again(xml);
        QCOMPARE(canon(again.root), expected);
    }

    // Values of every awkward kind, written by plistlib and by us, in XML and in binary, and
    // read back by both: each reader sees what the other wrote.
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("value");
        const QList<QPair<const char *, QString>> values = {
            {"line feed", "one\ntwo"},
            {"carriage return", "one\rtwo"},
            {"carriage return + line feed", "one\r\ntwo\r\n"},
            {"trailing line feed", "last\n"},
            {"leading blanks", "   three blanks"},
            {"leading tabs on continuation lines", "\tfirst\n\t\tsecond"},
            {"control character", QStringLiteral("bell") + QChar(7) + QStringLiteral("x")},
            {"CDATA markers", "<![CDATA[ not markup ]]>"},
            {"comment markers", "<!-- not a comment -->"},
            {"closing brackets", "x> >> &amp;"},
        };
        // Every value runs once per format, under tags such as "xml: line feed", giving 20 rows.
        for (const char *format : {"xml", "binary"})
            for (const auto &v : values)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(format, v.first))) << format << v.second;
    }

    void valuesRoundTrip()
    {
        QFETCH(QString, format);
        QFETCH(QString, value);
        // Only the bell row holds a control character.
        const bool control = value.contains(QChar(7));
        // Hashing the data tag gives each row a distinct name that is usable as a file name.
        const QString tag = QString::number(qHash(QString(QTest::currentDataTag())));

        // Written by plistlib: we read what plistlib reads, and after our save both still do.
        const QString theirsPath = m_dir.filePath("theirs-" + tag);
        int status = 0;
        python({"write", format, theirsPath,
                QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1))},
               &status);
        // Exit status 2 is the script's refusal to write.
        if (status == 2) {
            QVERIFY(control && format == "xml"); // plistlib writes no control characters in XML
        } else {
            QCOMPARE(status, 0);
            const QJsonObject meant = plistlibRead(theirsPath);
            QVERIFY(!meant.isEmpty());
            plist doc(theirsPath);
            QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
            QCOMPARE(canon(doc.root), meant);
            doc.Save(true);
            QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
            QCOMPARE(plistlibRead(theirsPath), meant);
            plist again(theirsPath);
            QCOMPARE(canon(again.root), meant);
            if (format == "binary")
                QCOMPARE(libplistString(theirsPath), meant["v"]["v"]["v"].toString());
        }

        // Written by us.
        const QString oursPath = m_dir.filePath("ours-" + tag);
        // For binary rows, a binary file made from plisttest::document("") is written first. The
        // document therefore opens as binary and saves in that form. XML rows start with no file.
        if (format == "binary") {
            QByteArray empty;
            QVERIFY(plistBinary::toBinary(plisttest::document(""), &empty));
            QVERIFY(plisttest::writeFile(oursPath, empty));
        }
        plist doc(oursPath);
        doc.root->SetString("v", value);
        if (control) {
            // Refused, with the document's error set; the file stays valid.
            QCOMPARE(doc.errorMessage, QString("Illegal Character: v holds a control character"));
            QVERIFY(!doc.root->Exists("v"));
            doc.Save(true);
            QVERIFY(!doc.error);
            QVERIFY(!plistlibRead(oursPath).isEmpty());
            return;
        }
        // The value is also stored as an array element and inside a dictionary within the array,
        // which covers both nested write paths.
        doc.root->AddArray("list");
        doc.root->child("list")->AppendString(value);
        doc.root->child("list")->AppendDict();
        doc.root->child("list")->index(1)->SetString("k", value);
        doc.Save(true);
        QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
        // The tree expected from both readers: "v" at the root, plus "list" holding the string and
        // the dictionary {"k": value}.
        const QJsonObject
            expected{{"t", "dict"},
                     {"v",
                      QJsonObject{{"v", QJsonObject{{"t", "string"}, {"v", value}}},
                                  {"list",
                                   QJsonObject{{"t", "array"},
                                               {"v",
                                                QJsonArray{QJsonObject{{"t", "string"}, {"v", value}},
                                                           QJsonObject{{"t", "dict"},
                                                                       {"v",
                                                                        QJsonObject{
                                                                            {"k", QJsonObject{{"t", "string"},
                                                                                              {"v", value}}}}}}}}}}}}};
        QCOMPARE(plistlibRead(oursPath), expected);
        plist again(oursPath);
        QCOMPARE(canon(again.root), expected);
        if (format == "binary")
            QCOMPARE(libplistString(oursPath), value);
    }

    // The same three fixture names are reused, here in their binary form.
    void binaryDocumentsLoadAndStayBinary_data() { plistlibDocumentsLoad_data(); }

    void binaryDocumentsLoadAndStayBinary()
    {
        QFETCH(QString, name);
        const QString bin = m_dir.filePath("fixtures/" + name + ".bin");
        const QJsonObject expected = jsonFile(m_dir.filePath("fixtures/" + name + ".json"));
        // Binary fixtures begin with the "bplist00" signature.
        QVERIFY(plisttest::readFile(bin).startsWith("bplist00"));

        plist doc(bin);
        QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
        QVERIFY(doc.isBinary);
        QCOMPARE(canon(doc.root), expected);

        doc.root->SetString("added", "after & before");
        doc.Save(true);
        QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
        QVERIFY(plisttest::readFile(bin).startsWith("bplist00"));
        // The save leaves no file named with " temp" beside the document.
        QVERIFY(!QFileInfo::exists(bin + " temp"));

        // The expected form is plistlib's JSON with the one added string entry.
        QJsonObject withAdded = expected;
        QJsonObject entries = withAdded["v"].toObject();
        entries["added"] = QJsonObject{{"t", "string"}, {"v", "after & before"}};
        withAdded["v"] = entries;
        QCOMPARE(plistlibRead(bin), withAdded);
        plist again(bin);
        QCOMPARE(canon(again.root), withAdded);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPlistPeer)
#include "test_plist_peer.moc"
