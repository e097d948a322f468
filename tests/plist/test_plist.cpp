// The property-list document: reading, writing, value access, search, paths,
// removal, and behaviour on damaged input.

#include "plistTestUtil.h"

#include "plist/plistBinary.h"
#include "plist/plistDocument.h"
#include "plist/plistStream.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using plisttest::describe;
using plisttest::document;
using plisttest::readFile;
using plisttest::writeFile;

// The test object that QTEST_GUILESS_MAIN runs: each private slot is one test, and a slot named
// X_data supplies the rows that slot X runs with. Every file a test writes goes into one temporary
// folder, under a name that no other test uses, so tests never read each other's files.
class TestPlist : public QObject
{
    Q_OBJECT

private:
    // Folder holding every file the tests write; QTemporaryDir deletes it and its contents when
    // the test object is destroyed, and initTestCase checks that it could be created.
    QTemporaryDir m_dir;
    // Counter behind newPath; it is only ever incremented, so each name handed out in a run is
    // new.
    int m_fileNo = 0;

    // Gives a fresh name in m_dir without creating the file; for example, the third call with the
    // default suffix gives "doc3.plist".
    QString newPath(const QString &suffix = QStringLiteral(".plist"))
    {
        return m_dir.filePath(QStringLiteral("doc%1%2").arg(++m_fileNo).arg(suffix));
    }
    // Writes the bytes to a new file and loads it.
    std::unique_ptr<plist> load(const QByteArray &bytes, QString *pathOut = nullptr)
    {
        const QString path = newPath();
        writeFile(path, bytes);
        if (pathOut)
            *pathOut = path;
        // The plist constructor reads the file itself, so any load error ends up in the document's
        // error and errorMessage for the caller to check.
        return std::make_unique<plist>(path);
    }
    // The body of a saved document: the lines between the default header
    // lines and the closing lines.
    static QByteArray body(const QByteArray &saved)
    {
        const QByteArray head = plisttest::defaultHeaderText();
        const QByteArray tail = "</dict>\n</plist>\n";
        // A saved text without the default frame comes back whole behind a marker. A comparison
        // against an expected body then fails and shows the full text, rather than a slice cut at
        // the wrong offsets.
        if (!saved.startsWith(head) || !saved.endsWith(tail))
            return "<unexpected frame>" + saved;
        // Keeps only the body: with a header of H bytes and the 17-byte tail, mid(H, size - H -
        // 17) drops both frames.
        return saved.mid(head.size(), saved.size() - head.size() - tail.size());
    }

private slots:
    // Runs once before any test; a failure here stops the run, since every test writes into m_dir.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // ---- Opening and saving ----------------------------------------------

    void missingFileGivesEmptyDocumentThatSaveCreates()
    {
        const QString path = newPath();
        plist doc(path);
        // A missing file is reported as an error with the absolute path, but the document still
        // exists, with the default header lines and an empty root.
        QVERIFY(doc.error);
        QCOMPARE(doc.errorMessage, QFileInfo(path).absoluteFilePath() + " does not exist");
        QCOMPARE(doc.headers, plist::defaultHeaders());

        // Reading a missing key returns the given default and also stores it. That is why Exists
        // is true on the next line and why the save writes an empty string entry.
        QCOMPARE(doc.root->GetString("currentWorld"), QString());
        QVERIFY(doc.root->Exists("currentWorld"));
        // A successful save clears the error the constructor left, so the document's error
        // reflects the latest operation.
        doc.Save();
        QVERIFY(!doc.error);
        QCOMPARE(readFile(path), document("\t<key>currentWorld</key>\n\t<string></string>\n"));
    }

    void preferencesAreWrittenAsTenLines()
    {
        const QString path = newPath();
        plist doc(path);
        // GetBoolean on the missing key clearName stores false after currentWorld, so the file
        // lists entries in the order they were added.
        doc.root->SetString("currentWorld", "Northreach");
        QCOMPARE(doc.root->GetBoolean("clearName", false), false);
        doc.Save();
        QCOMPARE(readFile(path), document("\t<key>currentWorld</key>\n"
                                          "\t<string>Northreach</string>\n"
                                          "\t<key>clearName</key>\n"
                                          "\t<false/>\n"));
        // Ten lines in all: four header lines, two lines per entry for two entries, and the two
        // closing lines.
        QCOMPARE(readFile(path).count('\n'), 10);

        plist again(path);
        QVERIFY(!again.error);
        QCOMPARE(again.root->GetString("currentWorld"), QString("Northreach"));
        // The reread passes true as its default, so getting false shows the value came from the
        // file and not from the default.
        QCOMPARE(again.root->GetBoolean("clearName", true), false);
    }

    void defaultFileIsReadWhenTheFileIsMissing()
    {
        const QString defaults = newPath();
        const QByteArray defaultText = document("\t<key>a</key>\n\t<string>from default</string>\n");
        QVERIFY(writeFile(defaults, defaultText));
        const QString path = newPath();
        // The second argument names a file to read when the first is missing. The document keeps
        // its own path for saving, and the default file is never written.
        plist doc(path, defaults);
        QVERIFY(!doc.error);
        QCOMPARE(doc.root->GetString("a"), QString("from default"));
        doc.root->SetString("a", "changed");
        doc.Save();
        QCOMPARE(readFile(defaults), defaultText);
        QCOMPARE(body(readFile(path)), QByteArray("\t<key>a</key>\n\t<string>changed</string>\n"));
    }

    void headerLinesAreKeptAndTrailingTextDropped()
    {
        const QByteArray text = "<?xml version=\"1.0\"?>\n"
                                "<!-- written by hand -->\n"
                                "<plist version=\"1.0\">\n"
                                "<DICT>\n"
                                "\t<key>a</key>\n\t<string>x</string>\n"
                                "</dict>\n"
                                "</plist>\n"
                                "<!-- trailing comment -->\n";
        QString path;
        auto doc = load(text, &path);
        // Every line up to the opening root tag is kept as a header line as written, comment and
        // upper-case tag included; here that is four lines.
        QCOMPARE(doc->headers.size(), 4);
        doc->Save();
        // The saved file repeats the kept header lines and writes its own closing lines, so the
        // comment after the closing plist tag is not written back.
        QCOMPARE(readFile(path), QByteArray("<?xml version=\"1.0\"?>\n"
                                            "<!-- written by hand -->\n"
                                            "<plist version=\"1.0\">\n"
                                            "<DICT>\n"
                                            "\t<key>a</key>\n\t<string>x</string>\n"
                                            "</dict>\n"
                                            "</plist>\n"));
    }

    // ---- Reading ------------------------------------------------------------

    void reader_data()
    {
        // Each row gives a file's bytes, the tree that describe must print after loading, and the
        // exact error message, empty when none is expected. Rows with an error still list what was
        // read around the fault, showing how far the reader goes on past it.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");

        const QByteArray simple = document("\t<key>a</key>\n\t<string>x</string>\n");
        QTest::newRow("line feeds") << simple << "{a=string:x}" << "";
        // The same document with CR LF line ends, and on the next row with lone CRs, must read
        // exactly like the LF version.
        QTest::newRow("carriage return + line feed")
            << QByteArray(simple).replace("\n", "\r\n") << "{a=string:x}" << "";
        QTest::newRow("carriage returns") << QByteArray(simple).replace("\n", "\r") << "{a=string:x}" << "";
        QTest::newRow("key and element on one line")
            << document("\t<key>a</key><integer>5</integer>\n") << "{a=integer:5}" << "";
        QTest::newRow("several elements on one line")
            << document("<key>a</key><string>x</string><key>b</key><true/><key>c</key><dict><key>d</key>"
                        "<false/></dict>\n")
            << "{a=string:x;b=boolean:true;c=dict{d=boolean:false}}" << "";
        // Tag names match in any letter case. A scalar's type is kept as spelled ("String"), while
        // TRUE becomes boolean and DICT becomes dict in the tree.
        QTest::newRow("tags in any letter case")
            << document("\t<KEY>a</KEY>\n\t<String>x</String>\n\t<Key>b</Key>\n\t<TRUE/>\n\t<key>c</key>\n"
                        "\t<DICT>\n\t\t<key>d</key>\n\t\t<integer>1</integer>\n\t</DICT>\n")
            << "{a=String:x;b=boolean:true;c=dict{d=integer:1}}" << "";
        QTest::newRow("empty containers")
            << document("\t<key>d</key>\n\t<dict/>\n\t<key>a</key>\n\t<array/>\n\t<key>after</key>\n"
                        "\t<string>y</string>\n")
            << "{d=dict{};a=array[];after=string:y}" << "";
        QTest::newRow("nested containers")
            << document("\t<key>list</key>\n\t<array>\n\t\t<string>p</string>\n\t\t<dict>\n"
                        "\t\t\t<key>k</key>\n\t\t\t<integer>1</integer>\n\t\t</dict>\n"
                        "\t\t<string>q</string>\n\t</array>\n\t<key>z</key>\n\t<real>1.5</real>\n")
            << "{list=array[0=string:p;1=dict{k=integer:1};2=string:q];z=real:1.5}" << "";
        // A value spanning lines keeps its line break and the next line's leading tabs; describe
        // shows the break as \n and leaves the tabs as they are.
        QTest::newRow("string over two lines")
            << document("\t<key>s</key>\n\t<string>first\n\t\tsecond</string>\n\t<key>t</key>\n"
                        "\t<string>y</string>\n")
            << "{s=string:first\\n\t\tsecond;t=string:y}" << "";
        QTest::newRow("closing tag on a line of its own")
            << document("\t<key>s</key>\n\t<string>first\n\nthird\n</string>\n") << "{s=string:first\\n\\nthird\\n}"
            << "";
        // Data split over several lines is joined with the surrounding indentation and breaks
        // removed, unlike string text, which keeps them.
        QTest::newRow("data over three lines")
            << document("\t<key>d</key>\n\t<data>\n\tAAEC\n\tAwQF\n\t</data>\n") << "{d=data:AAECAwQF}" << "";
        // Array items are keyed by their position as text, starting at 0. Empty containers take an
        // index too: the empty array here is item 3.
        QTest::newRow("array indices")
            << document("\t<key>a</key>\n\t<array>\n\t\t<string>x</string>\n\t\t<string>two\n\t\tlines</string>\n"
                        "\t\t<true/>\n\t\t<array/>\n\t\t<integer>3</integer>\n\t</array>\n")
            << "{a=array[0=string:x;1=string:two\\n\t\tlines;2=boolean:true;3=array[];4=integer:3]}" << "";
        // The five predefined entities and numeric references are decoded once, so "&amp;lt;"
        // becomes "&lt;". An unknown entity, a reference to the surrogate code 0xD800 and a lone
        // ampersand are kept as written.
        QTest::newRow("entities and character references")
            << document("\t<key>e</key>\n\t<string>&lt;a&gt; &amp; &quot;q&quot; &apos;s&apos; &#233;&#xE9; "
                        "&amp;lt; &bogus; &#xD800; & x</string>\n")
            << QString::fromUtf8("{e=string:<a> & \"q\" 's' \u00e9\u00e9 &lt; &bogus; &#xD800; & x}") << "";
        QTest::newRow("entities in keys")
            << document("\t<key>a&amp;b &lt;c&gt;</key>\n\t<string>v</string>\n") << "{a&b <c>=string:v}" << "";
        QTest::newRow("unknown element name")
            << document("\t<key>u</key>\n\t<colour>red</colour>\n") << "{u=colour:red}" << "";
        QTest::newRow("lines indented with blanks")
            << document("  <key>a</key>\n  <string>x</string>\n\t<key>b</key>\n\t<string>y</string>\n")
            << "{a=string:x;b=string:y}" << "";
        // "&#65;&#x42;" gives "AB" in a key, and "&#13;&#10;" gives a carriage return and a line
        // feed, shown by describe as \r\n.
        QTest::newRow("character references in a blank-indented file")
            << document("  <key>&#65;&#x42;</key>\n  <string>&#233; &#13;&#10;</string>\n")
            << QString::fromUtf8("{AB=string:\u00e9 \\r\\n}") << "";
        QTest::newRow("a comment over several lines holds no entries")
            << document("\t<key>a</key>\n\t<!--\n\t<key>hidden</key>\n\t<string>no</string>\n\t-->\n"
                        "\t<string>x</string>\n")
            << "{a=string:x}" << "";
        // Comments inside a key or value are dropped, and CDATA content is taken literally,
        // brackets and ampersand included.
        QTest::newRow("comments and CDATA inside keys and values") << document(
            "\t<key><!-- note --><![CDATA[k<1>]]></key>\n\t<string>a<!-- c --><![CDATA[ & <b> ]]>z</string>\n")
                                                                   << "{k<1>=string:a & <b> z}" << "";
        QTest::newRow("a closing bracket in text")
            << document("\t<key>a</key>\n\t<string>x></string>\n\t<key>b</key><string>></string>\n")
            << "{a=string:x>;b=string:>}" << "";
        // The whole document on one line with blanks between tags, so the reader cannot depend on
        // line breaks or tab indentation to split elements.
        QTest::newRow("elements on one line, indented with blanks")
            << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>  <key>a</key>  <array>  "
                          "<integer>1</integer> <dict/> </array></dict></plist>")
            << "{a=array[0=integer:1;1=dict{}]}" << "";
        // A root that is not a dictionary is refused with an empty root and an error. The message
        // puts "a" before the element name as it stands, even before "array".
        QTest::newRow("a root that is an array")
            << QByteArray("<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<array>\n<dict>\n<key>a</key>"
                          "<string>x</string>\n</dict>\n</array>\n</plist>\n")
            << "{}" << "Unsupported property list: its root is a array, not a dictionary";
        QTest::newRow("a root that is a single value")
            << QByteArray("<plist version=\"1.0\"><string>x</string></plist>") << "{}"
            << "Unsupported property list: its root is a string, not a dictionary";
        QTest::newRow("an element inside a value")
            << document("\t<key>a</key>\n\t<string>x<b>y</b></string>\n\t<key>c</key>\n\t<true/>\n")
            << "{a=string:x;c=boolean:true}" << "Unsupported property list: the element <b> inside a value at line 6";
        QTest::newRow("a key without a value")
            << document("\t<key>a</key>\n\t<key>b</key>\n\t<string>x</string>\n") << "{b=string:x}"
            << "Unsupported property list: the key a has no value at line 6";
        QTest::newRow("a key inside an array")
            << document("\t<key>a</key>\n\t<array>\n\t\t<key>b</key>\n\t\t<string>x</string>\n\t</array>\n")
            << "{a=array[0=string:x]}" << "Unsupported property list: a key inside an array at line 7";
        QTest::newRow("empty values") << document(
            "\t<key>e</key>\n\t<string></string>\n\t<key>i</key><integer></integer>\n"
            "\t<key>d</key>\n\t<data></data>\n")
                                      << "{e=string:;i=integer:;d=data:}" << "";
        QTest::newRow("self-closing scalar is an empty value")
            << document("\t<key>s</key>\n\t<string/>\n\t<key>t</key>\n\t<string>y</string>\n")
            << "{s=string:;t=string:y}" << "";
        QTest::newRow("comments are passed over")
            << document("\t<key>a</key>\n\t<!-- a note -->\n\t<string>x</string>\n") << "{a=string:x}" << "";
        // A repeated key replaces the earlier entry completely. For a dictionary the old child and
        // its contents go too, so d holds only y.
        QTest::newRow("a repeated key keeps the last entry")
            << document("<key>a</key><string>1</string><key>a</key><integer>2</integer>"
                        "<key>d</key><dict><key>x</key><string>1</string></dict>"
                        "<key>d</key><dict><key>y</key><string>2</string></dict>\n")
            << "{a=integer:2;d=dict{y=string:2}}" << "";
        // Reading stops at the end tag of the root dictionary, without an error; the entry placed
        // before the closing plist tag is not read.
        QTest::newRow("nothing after the root's end tag is read")
            << plisttest::defaultHeaderText()
                   + "\t<key>a</key>\n\t<string>x</string>\n</dict>\n"
                     "\t<key>late</key>\n\t<string>y</string>\n</plist>\n"
            << "{a=string:x}" << "";
        // At the end of the file, the containers still open are closed with what they hold. The
        // message names c, the key of the innermost unclosed dictionary.
        QTest::newRow("missing end tag") << plisttest::defaultHeaderText()
                                                + "\t<key>a</key>\n\t<string>x</string>\n\t<key>c</key>\n"
                                                  "\t<dict>\n\t\t<key>b</key>\n\t\t<string>y</string>\n"
                                         << "{a=string:x;c=dict{b=string:y}}"
                                         << "Unexpected end of file: the element c has no end tag";
        // Text with no property-list structure, and an empty file on the next row, give "Not a
        // plist file" and an empty root.
        QTest::newRow("not a property list") << QByteArray("hello\nworld\n") << "{}" << "Not a plist file";
        QTest::newRow("empty file") << QByteArray() << "{}" << "Not a plist file";
    }

    void reader()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        // Each row loads from a fresh file, so the document starts without any state from other
        // rows.
        auto doc = load(text);
        QCOMPARE(describe(doc->root), expected);
        // The error flag must be set exactly when a message is expected, and the message must
        // match word for word.
        QCOMPARE(doc->error, !error.isEmpty());
        QCOMPARE(doc->errorMessage, error);
    }

    // Documents read and written again: what the writer makes of each form.
    void rewrite_data()
    {
        // in is a body that document() wraps in the default frame; out is the body the writer
        // produces from it.
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QString>("reread"); // the entries read back; empty: as before

        QTest::newRow("values with brackets and ampersands")
            << QByteArray("\t<key>s</key>\n\t<string>a&lt;b&gt; &amp; c</string>\n")
            << QByteArray("\t<key>s</key>\n\t<string>a&lt;b&gt; &amp; c</string>\n") << "";
        // A boolean is written as true only when its text is "true" in any letter case, so "yes"
        // is saved as false. Because the reread tree then differs from the first read, this row
        // states it.
        QTest::newRow("boolean text other than true")
            << QByteArray("\t<key>b</key>\n\t<boolean>yes</boolean>\n\t<key>c</key>\n\t<boolean>TRUE</boolean>\n")
            << QByteArray("\t<key>b</key>\n\t<false/>\n\t<key>c</key>\n\t<true/>\n")
            << "{b=boolean:false;c=boolean:true}";
        QTest::newRow("element names are written as read")
            << QByteArray("\t<key>u</key>\n\t<colour>red</colour>\n\t<key>s</key>\n\t<STRING>x</STRING>\n")
            << QByteArray("\t<key>u</key>\n\t<colour>red</colour>\n\t<key>s</key>\n\t<STRING>x</STRING>\n") << "";
        // An empty dictionary written with a separate end tag is saved in the self-closing form.
        QTest::newRow("empty containers")
            << QByteArray("\t<key>d</key>\n\t<dict>\n\t</dict>\n\t<key>a</key>\n\t<array/>\n")
            << QByteArray("\t<key>d</key>\n\t<dict/>\n\t<key>a</key>\n\t<array/>\n") << "";
        // Data is always written over three lines, with the content on its own line at the same
        // depth as the tags.
        QTest::newRow("data on one line") << QByteArray("\t<key>d</key>\n\t<data>AAEC</data>\n")
                                          << QByteArray("\t<key>d</key>\n\t<data>\n\tAAEC\n\t</data>\n") << "";
        // Root entries get one tab, and each container level adds one more tab, whatever the
        // input's layout.
        QTest::newRow("nesting is indented by tabs")
            << QByteArray("<key>c</key><dict><key>a</key><array><integer>1</integer><dict/></array></dict>\n")
            << QByteArray("\t<key>c</key>\n\t<dict>\n\t\t<key>a</key>\n\t\t<array>\n\t\t\t<integer>1</integer>\n"
                          "\t\t\t<dict/>\n\t\t</array>\n\t</dict>\n")
            << "";
        QTest::newRow("key with brackets and ampersand")
            << QByteArray("\t<key>a&lt;b&amp;</key>\n\t<integer>1</integer>\n")
            << QByteArray("\t<key>a&lt;b&amp;</key>\n\t<integer>1</integer>\n") << "";
    }

    void rewrite()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        QFETCH(QString, reread);
        QString path;
        auto doc = load(document(in), &path);
        // QVERIFY2 prints the load message, so a row that fails to load shows why.
        QVERIFY2(!doc->error, qPrintable(doc->errorMessage));
        doc->Save();
        QVERIFY(!doc->error);
        QCOMPARE(body(readFile(path)), out);
        // What was written reads back to the same entries.
        plist again(path);
        // An empty reread column means the tree read back must match the tree from the first load.
        QCOMPARE(describe(again.root), reread.isEmpty() ? describe(doc->root) : reread);
    }

    void writerEscapesTextAndKeys()
    {
        const QString path = newPath();
        plist doc(path);
        // Angle brackets and ampersands are escaped in values, and in keys on the next line, and
        // come back unescaped on reading.
        doc.root->SetString("s", "a<b>&c");
        doc.root->SetString("k<&>", "v");
        doc.root->SetData("d", "AAEC");
        doc.root->AddChild("c");
        // AddChild creates the dictionary and child finds it, so the nested integer is written
        // inside c.
        doc.root->child("c")->SetInteger("n", 2);
        doc.root->AddArray("arr");
        doc.root->child("arr")->AppendString("x");
        doc.root->child("arr")->AppendInteger(5);
        doc.Save();
        // The body lists values and containers in the order they were added, each container
        // indented one tab deeper.
        QCOMPARE(body(readFile(path)), QByteArray("\t<key>s</key>\n\t<string>a&lt;b&gt;&amp;c</string>\n"
                                                  "\t<key>k&lt;&amp;&gt;</key>\n\t<string>v</string>\n"
                                                  "\t<key>d</key>\n\t<data>\n\tAAEC\n\t</data>\n"
                                                  "\t<key>c</key>\n\t<dict>\n\t\t<key>n</key>\n"
                                                  "\t\t<integer>2</integer>\n\t</dict>\n"
                                                  "\t<key>arr</key>\n\t<array>\n\t\t<string>x</string>\n"
                                                  "\t\t<integer>5</integer>\n\t</array>\n"));
        plist again(path);
        QCOMPARE(again.root->GetString("s"), QString("a<b>&c"));
        QVERIFY(again.root->Exists("k<&>"));
    }

    void streamAcceptsEveryLineEnd()
    {
        // Mixed line ends: CR LF counts as one break, and a lone CR or LF as one each. So "\r\r"
        // yields an empty line between d and e, and the final "last", with no break after it, is
        // still returned.
        QByteArray text = "a\r\nb\rc\n\nd\r\re";
        // A long line that spans the reader's buffer refills.
        text += "\n" + QByteArray(3 << 20, 'x') + "\r\nlast";
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        plistStream stream(&buffer);
        QList<QByteArray> lines;
        QByteArrayView line;
        // Each line is copied out with toByteArray before the next readLine call, so the list does
        // not depend on how long the view's bytes stay in place.
        while (stream.readLine(&line))
            lines << line.toByteArray();
        QCOMPARE(lines, (QList<QByteArray>{"a", "b", "c", "", "d", "", "e", QByteArray(3 << 20, 'x'), "last"}));
    }

    // ---- Keys and values ----------------------------------------------------

    void keysIgnoreLetterCaseAndKeepOrder()
    {
        // A plist built without a path gives an empty root to work on, with no file behind it.
        plist doc;
        plistDict *r = doc.root;
        r->SetString("Zeta", "1");
        r->SetString("alpha", "2");
        r->SetString(QString::fromUtf8("\u00c4rger"), "3");
        // "ZETA" matches "Zeta", so its value is replaced, but the key keeps its first spelling,
        // as describe shows below.
        r->SetString("ZETA", "changed");
        QCOMPARE(r->GetString("zeta"), QString("changed"));
        // Case folding covers letters beyond ASCII: upper-case A with diaeresis and its lower-case
        // form are the same key.
        QCOMPARE(r->GetString(QString::fromUtf8("\u00e4RGER")), QString("3"));
        // Case folding beyond ASCII: the Kelvin sign is a capital k.
        r->SetString("kilo", "k");
        QCOMPARE(r->GetString(QString::fromUtf8("\u212AILO")), QString("k"));
        r->Remove("kilo");
        // Removing kilo leaves Zeta, alpha and the A-umlaut key, in the order they were added.
        QCOMPARE(r->count(), 3);
        QCOMPARE(describe(r), QString::fromUtf8("{Zeta=string:changed;alpha=string:2;\u00c4rger=string:3}"));
        // Many keys: the same answers once the map indexes them.
        for (int i = 0; i < 1000; ++i)
            r->SetInteger(QStringLiteral("Key%1").arg(i), i);
        // After a thousand more keys, lookups still ignore letter case.
        QCOMPARE(r->GetInteger("KEY777"), 777);
        // Index 3 holds Key0 because the first three keys take indices 0 to 2, so insertion order
        // survives the growth.
        QCOMPARE(r->types.keyAt(3), QByteArray("Key0"));
        QCOMPARE(r->GetString("ZETA"), QString("changed"));
    }

    void errors_data()
    {
        // operation is a method name, optionally followed by a key; result is what errors()
        // records in got; error is the message the document must hold afterwards.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("error");

        // A setter of a different type on an existing value is refused, so i keeps its text "7"; s
        // likewise keeps "12" on the next row.
        QTest::newRow("string setter on an integer") << "SetString i" << "7" << "Type Mismatch: i is a integer";
        QTest::newRow("boolean setter on a string") << "SetBoolean s" << "12" << "Type Mismatch: s is a string";
        // SetInteger on an array is refused, and an array has no entry in values, so got stays
        // empty.
        QTest::newRow("integer setter on an array") << "SetInteger a" << "" << "Type Mismatch: a is a array";
        // Only scalars have values, so asking GetValue for a container reports the key as not
        // existing.
        QTest::newRow("value of a container") << "GetValue c" << "" << "Key c does not exist";
        // GetInteger of a dictionary returns 0 with an "Illegal Type" message, while a date gives
        // -1 with "Type Mismatch"; GetDouble behaves the same for a date.
        QTest::newRow("integer of a dictionary") << "GetInteger c" << "0" << "Illegal Type: c is a dict";
        QTest::newRow("integer of a date") << "GetInteger d" << "-1" << "Type Mismatch: d is a date";
        QTest::newRow("real of a date") << "GetDouble d" << "-1" << "Type Mismatch: d is a date";
        // A string holding digits is read as an integer without any error.
        QTest::newRow("integer of a number string") << "GetInteger s" << "12" << "";
        QTest::newRow("boolean of a string") << "GetBoolean s" << "false" << "Type Mismatch: s is a string";
        // A scalar cannot be replaced by a container: AddChild refuses, AddArray returns false,
        // and child returns null with the same message as AddChild.
        QTest::newRow("child over a value") << "AddChild s" << "" << "Child exists: s already exists";
        QTest::newRow("array over a value") << "AddArray s" << "false" << "Array exists: s already exists";
        QTest::newRow("child() of a value") << "child s" << "none" << "Child exists: s already exists";
        // The operation has no key here, and appending to the root dictionary is refused because
        // only arrays take appends.
        QTest::newRow("append on a dictionary") << "AppendString" << "" << "root is not an array";
        // Unlike the other setters, SetData over a string succeeds and turns the entry's type into
        // data.
        QTest::newRow("data over a string") << "SetData s" << "data" << "";
        // GetDate of a dictionary returns an invalid QDateTime along with the Illegal Type
        // message.
        QTest::newRow("date of a dictionary") << "GetDate c" << "no date" << "Illegal Type: c is a dict";
        // Removing by index is refused on a dictionary, whatever the index.
        QTest::newRow("remove index on a dictionary") << "Remove 0" << "" << "root is not an array";
    }

    void errors()
    {
        QFETCH(QString, operation);
        QFETCH(QString, result);
        QFETCH(QString, error);

        // Each row gets a fresh document with one entry of each kind the rows touch: s string
        // "12", i integer 7, d date, c empty dictionary, a empty array.
        auto doc = load(document("\t<key>s</key>\n\t<string>12</string>\n\t<key>i</key>\n\t<integer>7</integer>\n"
                                 "\t<key>d</key>\n\t<date>2007-03-05T09:04:00Z</date>\n"
                                 "\t<key>c</key>\n\t<dict/>\n\t<key>a</key>\n\t<array/>\n"));
        plistDict *r = doc->root;
        // Snapshot of the tree, used at the end to check that a refused operation changed nothing.
        const QString before = describe(r);
        QString got;
        // The first word is the method. section(' ', 1) takes the rest of the text, so
        // "AppendString" gives an empty key.
        const QString op = operation.section(' ', 0, 0);
        const QString key = operation.section(' ', 1);
        if (op == "SetString") {
            r->SetString(key, "x");
            // got is the raw stored text after the setter, and is empty when the key has no entry
            // in values.
            got = r->values.value(key.toUtf8());
        } else if (op == "SetBoolean") {
            r->SetBoolean(key, true);
            got = r->values.value(key.toUtf8());
        } else if (op == "SetInteger") {
            r->SetInteger(key, 1);
            got = r->values.value(key.toUtf8());
        } else if (op == "GetValue") {
            got = r->GetValue(key);
        } else if (op == "GetInteger") {
            got = QString::number(r->GetInteger(key));
        } else if (op == "GetDouble") {
            got = QString::number(r->GetDouble(key));
        } else if (op == "GetBoolean") {
            got = r->GetBoolean(key) ? "true" : "false";
        } else if (op == "AddChild") {
            r->AddChild(key);
        } else if (op == "AddArray") {
            got = r->AddArray(key) ? "true" : "false";
        } else if (op == "child") {
            got = r->child(key) ? "node" : "none";
        } else if (op == "AppendString") {
            r->AppendString("x");
        } else if (op == "SetData") {
            r->SetData(key, "QUJD");
            got = r->GetType(key);
        } else if (op == "GetDate") {
            got = r->GetDate(key).isValid() ? "date" : "no date";
        } else if (op == "Remove") {
            r->Remove(key.toInt());
        } else {
            QFAIL("unknown operation");
        }
        QCOMPARE(got, result);
        QCOMPARE(doc->error, !error.isEmpty());
        QCOMPARE(doc->errorMessage, error);
        // Whenever an error is expected, the tree must match the snapshot taken before the
        // operation.
        if (!error.isEmpty())
            QCOMPARE(describe(r), before); // a refused operation changes nothing
    }

    void readingMissingKeysStoresTheDefaults()
    {
        const QString path = newPath();
        plist doc(path);
        plistDict *r = doc.root;
        QCOMPARE(r->GetString("name", "Anna"), QString("Anna"));
        // GetBoolean with no default returns true for a missing key; on the next lines, GetReal
        // with no default gives 0.0.
        QCOMPARE(r->GetBoolean("flag"), true);
        QCOMPARE(r->GetInteger("count", 4), 4);
        QCOMPARE(r->GetDouble("ratio", 0.25), 0.25);
        QCOMPARE(r->GetReal("scale"), 0.0);
        // GetData with a default stores it as a string entry, not as data, as describe shows
        // below.
        QCOMPARE(r->GetData("blob", "AAEC"), QString("AAEC"));
        QCOMPARE(describe(r),
                 QString("{name=string:Anna;flag=boolean:true;count=integer:4;ratio=real:0.25;scale=real:0;"
                         "blob=string:AAEC}"));
        // The stored defaults are written out and must read back as the same tree.
        doc.Save();
        plist again(path);
        QCOMPARE(describe(again.root), describe(r));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");

        // SetInteger takes a double and rounds halves away from zero: 2.6 gives 3, -2.5 gives -3,
        // and -0.4 gives "0", with no minus sign.
        QTest::newRow("integer rounds up") << "SetInteger" << 2.6 << "3";
        QTest::newRow("negative integer") << "SetInteger" << -4.0 << "-4";
        QTest::newRow("half away from zero") << "SetInteger" << -2.5 << "-3";
        QTest::newRow("small negative rounds to zero") << "SetInteger" << -0.4 << "0";
        // 1e15 is written as plain digits, with neither digit group separators nor an exponent.
        QTest::newRow("large integer has no separators") << "SetInteger" << 1e15 << "1000000000000000";
        QTest::newRow("real") << "SetDouble" << 0.1 << "0.1";
        // Reals are written in their shortest exact form: 0.1 as "0.1" and 1e20 as "1e+20".
        QTest::newRow("real with exponent") << "SetReal" << 1e20 << "1e+20";
        QTest::newRow("negative real") << "SetDouble" << -2.5 << "-2.5";
    }

    void numbers()
    {
        QFETCH(QString, setter);
        QFETCH(double, number);
        QFETCH(QString, text);
        plist doc;
        plistDict *r = doc.root;
        if (setter == "SetInteger")
            r->SetInteger("n", number);
        else if (setter == "SetDouble")
            r->SetDouble("n", number);
        else
            r->SetReal("n", number);
        // The stored text is compared directly, bypassing any getter's conversion.
        QCOMPARE(QString::fromUtf8(r->values.value("n")), text);
        // SetDouble and SetReal both store the type "real".
        QCOMPARE(r->GetType("n"), setter == "SetInteger" ? QString("integer") : QString("real"));
        if (setter != "SetInteger")
            QCOMPARE(r->GetDouble("n"), number); // the text reads back exactly
    }

    void numbersAreReadFromTheLeadingNumericPart_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("real");

        QTest::newRow("whole") << QByteArray("42") << qint64(42) << 42.0;
        // GetInteger truncates toward zero ("2.6" gives 2, "-2.6" gives -2). It still reads the
        // exponent, so "1.5e3x" gives 1500, and trailing text is ignored.
        QTest::newRow("fraction truncates") << QByteArray("2.6") << qint64(2) << 2.6;
        QTest::newRow("negative fraction") << QByteArray("-2.6") << qint64(-2) << -2.6;
        QTest::newRow("trailing text") << QByteArray("12abc") << qint64(12) << 12.0;
        QTest::newRow("exponent") << QByteArray("1.5e3x") << qint64(1500) << 1500.0;
        // Text with no leading number, and empty text, read as 0 without any error.
        QTest::newRow("no number") << QByteArray("abc") << qint64(0) << 0.0;
        QTest::newRow("empty") << QByteArray("") << qint64(0) << 0.0;
        // 2 to the power 62 must come back exactly as a 64-bit integer.
        QTest::newRow("64-bit") << QByteArray("4611686018427387904") << qint64(4611686018427387904LL)
                                << 4611686018427387904.0;
    }

    void numbersAreReadFromTheLeadingNumericPart()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, integer);
        QFETCH(double, real);
        // The number is stored as string text, so every row tests conversion from a string entry.
        auto doc = load(document("\t<key>n</key>\n\t<string>" + text + "</string>\n"));
        QCOMPARE(doc->root->GetInteger("n"), integer);
        QCOMPARE(doc->root->GetDouble("n"), real);
        QVERIFY(!doc->error);
    }

    void dates_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time"); // null: the time of day of the moment of reading
        QTest::addColumn<QString>("error");

        QTest::newRow("date and time") << QByteArray("2007-03-05T09:04:00Z") << QDate(2007, 3, 5) << QTime(9, 4, 0)
                                       << "";
        QTest::newRow("date only") << QByteArray("2007-03-05") << QDate(2007, 3, 5) << QTime() << "";
        // Hours past 23 carry into the date: 2007-03-05 25:00:30 reads as 2007-03-06 01:00:30.
        QTest::newRow("hours roll over into the next day")
            << QByteArray("2007-03-05T25:00:30Z") << QDate(2007, 3, 6) << QTime(1, 0, 30) << "";
        // A month of 13, and a February 30 on the next row, are refused with a message quoting the
        // key and the text.
        QTest::newRow("month out of range") << QByteArray("2007-13-05T09:04:00Z") << QDate() << QTime()
                                            << "Could not create date object from d(2007-13-05T09:04:00Z)";
        QTest::newRow("day out of range")
            << QByteArray("2007-02-30") << QDate() << QTime() << "Could not create date object from d(2007-02-30)";
        QTest::newRow("not a date") << QByteArray("soon") << QDate() << QTime()
                                    << "Could not create date object from d(soon)";
    }

    void dates()
    {
        QFETCH(QByteArray, text);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, error);
        auto doc = load(document("\t<key>d</key>\n\t<date>" + text + "</date>\n"));
        // The reading is bracketed by two clock readings, so a result meant to be the present
        // moment can be checked within a second either way.
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime got = doc->root->GetDate("d");
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(doc->errorMessage, error);
        // Even when the text is refused, GetDate returns a valid date and time, not an invalid
        // one.
        QVERIFY(got.isValid());
        if (!error.isEmpty()) {
            // The date object as made: the present moment.
            QVERIFY(got >= before.addSecs(-1) && got <= after.addSecs(1));
            return;
        }
        QCOMPARE(got.date(), date);
        // A date-only row has no fixed time, so it falls to the clock-bracket check instead.
        if (time.isValid())
            QCOMPARE(got.time(), time);
        else
            QVERIFY(got.time().secsTo(after.time()) >= -1 && before.time().secsTo(got.time()) >= -1);
    }

    void datesAreWrittenWithTwoDigitFields()
    {
        plist doc;
        // SetDate writes the text with two-digit fields and a trailing Z, and GetDate reads back
        // the same date and time.
        doc.root->SetDate("d", QDateTime(QDate(2007, 3, 5), QTime(9, 4, 0)));
        QCOMPARE(doc.root->values.value("d"), QByteArray("2007-03-05T09:04:00Z"));
        QCOMPARE(doc.root->GetDate("d"), QDateTime(QDate(2007, 3, 5), QTime(9, 4, 0)));
        // MakeTwo pads one-digit numbers with a leading zero and leaves two-digit numbers
        // unchanged.
        QCOMPARE(plistDict::MakeTwo(7), QString("07"));
        QCOMPARE(plistDict::MakeTwo(12), QString("12"));
    }

    void typedAppends()
    {
        plist doc;
        QVERIFY(doc.root->AddArray("a"));
        plistDict *a = doc.root->child("a");
        a->AppendInteger(-3);
        a->AppendBoolean(true);
        a->AppendDouble(0.5);
        a->AppendString("s");
        a->AppendData("AAEC");
        a->AppendDate(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        a->AppendDict();
        a->AppendArray();
        // AppendList adds one new array holding items 1 through 5 of the list. There are only
        // three items, so the array holds y and z.
        a->AppendList({"x", "y", "z"}, 1, 5);
        QCOMPARE(describe(a),
                 QString("[0=integer:-3;1=boolean:true;2=real:0.5;3=string:s;4=data:AAEC;"
                         "5=date:2020-01-02T03:04:05Z;6=dict{};7=array[];8=array[0=string:y;1=string:z]]"));
        // indexOf is 8, the index of the last of the nine items appended.
        QCOMPARE(a->indexOf, 8);
        // Appending leaves the searched list empty.
        QVERIFY(a->searched.isEmpty());
    }

    void lists_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("stored");

        const QStringList abcde{"a", "b", "c", "d", "e"};
        // first and last are inclusive indices: 1 to 3 of a to e stores b, c, d.
        QTest::newRow("middle") << abcde << 1 << 3 << QStringList{"b", "c", "d"};
        // A last index past the end is cut to the final item, giving c, d, e.
        QTest::newRow("last beyond the end") << abcde << 2 << 99 << QStringList{"c", "d", "e"};
        // A first index past the end starts from item 0; with last 1 that stores a and b.
        QTest::newRow("first beyond the end starts at the first item") << abcde << 7 << 1 << QStringList{"a", "b"};
        // A negative first index also starts from item 0.
        QTest::newRow("negative first") << abcde << -2 << 0 << QStringList{"a"};
        QTest::newRow("empty") << QStringList{} << 0 << 5 << QStringList{};
    }

    void lists()
    {
        QFETCH(QStringList, items);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, stored);
        plist doc;
        // SetList replaces an existing entry of another type, unlike the typed setters, which
        // refuse.
        doc.root->SetString("l", "replaced"); // an existing key gives way
        doc.root->SetList("l", items, first, last);
        QCOMPARE(doc.root->GetType("l"), QString("array"));
        // The list starts with "stale", so the result shows that GetList empties it before filling
        // it.
        QStringList back{"stale"};
        doc.root->GetList("l", back, false);
        QCOMPARE(back, stored);
    }

    void getListOfMissingKeyIsEmpty()
    {
        plist doc;
        QStringList items{"x"};
        doc.root->GetList("nothing", items);
        QVERIFY(items.isEmpty());
        // After GetList on a missing key, GetType reports "dict" for that key.
        QCOMPARE(doc.root->GetType("nothing"), QString("dict"));
    }

    void childAndIndex()
    {
        plist doc;
        // child creates a dictionary when the key is missing, and returns the existing node when
        // it is present.
        plistDict *c = doc.root->child("Settings");
        QVERIFY(c);
        QCOMPARE(doc.root->child("SETTINGS"), c);
        // A child links back to its parent node and to the plist that owns the tree.
        QCOMPARE(c->parent, doc.root);
        QCOMPARE(c->rootClass, &doc);
        QVERIFY(doc.root->AddArray("list"));
        // AddArray refuses a key that exists in another letter case and returns false.
        QVERIFY(!doc.root->AddArray("List"));
        plistDict *list = doc.root->child("list");
        list->AppendDict();
        list->AppendArray();
        // index(i) returns the i-th container child of an array, and null past the end.
        QCOMPARE(list->index(1), list->children.at(1));
        QVERIFY(list->index(1)->isArray);
        QCOMPARE(list->index(2), nullptr);
    }

    // ---- Key cursor, search, paths, removal ---------------------------------

    void keyCursor()
    {
        auto doc = load(document("<key>a</key><string>1</string><key>b</key><string>2</string>"
                                 "<key>c</key><string>3</string>\n"));
        plistDict *r = doc->root;
        QStringList seen;
        // MoveFirst, eof and MoveNext walk the keys in document order.
        for (r->MoveFirst(); !r->eof; r->MoveNext())
            seen << r->CurrentKey();
        QCOMPARE(seen, (QStringList{"a", "b", "c"}));
        // Once the walk has passed the end, the cursor is back at 0.
        QCOMPARE(r->currentIndex, 0);
        r->MoveLast();
        QCOMPARE(r->CurrentKey(), QString("c"));
        // An out-of-range cursor gives an empty key, sets eof and resets the cursor to 0.
        r->currentIndex = 5;
        QCOMPARE(r->CurrentKey(), QString());
        QVERIFY(r->eof);
        QCOMPARE(r->currentIndex, 0);
    }

    void search()
    {
        auto doc = load(document("\t<key>first</key>\n\t<string>Red plum</string>\n"
                                 "\t<key>inner</key>\n\t<dict>\n\t\t<key>second</key>\n\t\t<string>PLUM pie</string>\n"
                                 "\t\t<key>other</key>\n\t\t<string>pear</string>\n\t</dict>\n"
                                 "\t<key>list</key>\n\t<array>\n\t\t<string>wild plum</string>\n\t</array>\n"
                                 "\t<key>last</key>\n\t<string>pear tart</string>\n"));
        plist &p = *doc;
        // Find matches text inside values in any letter case, in document order and through nested
        // dictionaries and arrays. The found fields give the key, value, type and node of the
        // match.
        QVERIFY(p.Find("plum"));
        QCOMPARE(p.foundKey, QString("first"));
        QCOMPARE(p.foundValue, QString("Red plum"));
        QCOMPARE(p.foundType, QString("string"));
        QCOMPARE(p.foundDict, p.root);
        // FindNext with the same text in another letter case continues after the previous match.
        QVERIFY(p.FindNext("Plum"));
        QCOMPARE(p.foundKey, QString("second"));
        QCOMPARE(p.foundDict, p.root->child("inner"));
        QVERIFY(p.FindNext("plum"));
        // A match inside an array reports the item's index as its key.
        QCOMPARE(p.foundKey, QString("0"));
        QCOMPARE(p.foundValue, QString("wild plum"));
        // Past the last match, FindNext returns false.
        QVERIFY(!p.FindNext("plum"));
        // Another text starts again from its first match.
        QVERIFY(p.FindNext("pear"));
        QCOMPARE(p.foundKey, QString("other"));
        QCOMPARE(p.lastSearch, QString("pear"));
        QVERIFY(p.FindNext("PEAR"));
        QCOMPARE(p.foundKey, QString("last"));
        QVERIFY(!p.FindNext("pear"));
        // Find always starts over, whatever earlier searches found.
        QVERIFY(p.Find("pear"));
        QCOMPARE(p.foundKey, QString("other"));
        // Keys can be searched through ReadStructure.
        p.ClearSearch(p.root);
        // ReadStructure with "keySearch" matches keys, again in any letter case; a second call
        // finds nothing more.
        QVERIFY(p.ReadStructure(p.root, "SEC", "keySearch"));
        QCOMPARE(p.foundKey, QString("second"));
        QVERIFY(!p.ReadStructure(p.root, "SEC", "keySearch"));
    }

    void paths()
    {
        plist doc;
        // Each child call creates the missing dictionary, so a and b exist after this line.
        plistDict *b = doc.root->child("a")->child("b");
        // Paths join ":root" and each key with colons, and the path field holds the same text.
        QCOMPARE(b->AbsolutePath(), QString(":root:a:b"));
        QCOMPARE(b->path, QString(":root:a:b"));
        QCOMPARE(doc.root->AbsolutePath(), QString(":root"));
        QVERIFY(doc.root->AddArray("list"));
        doc.root->child("list")->AppendDict();
        // An array item's path uses its index as the last part.
        QCOMPARE(doc.root->child("list")->index(0)->AbsolutePath(), QString(":root:list:0"));
    }

    void removeByIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");

        // Every row starts from the array a, b, {k: x}, d; after a removal, the remaining items
        // are renumbered from 0.
        QTest::newRow("middle") << 1 << "[0=string:a;1=dict{k=string:x};2=string:d]" << "";
        QTest::newRow("first") << 0 << "[0=string:b;1=dict{k=string:x};2=string:d]" << "";
        QTest::newRow("container") << 2 << "[0=string:a;1=string:b;2=string:d]" << "";
        QTest::newRow("last") << 3 << "[0=string:a;1=string:b;2=dict{k=string:x}]" << "";
        // Indices -1 and 4 are outside the range 0 to 3, so the array is left as it was and
        // "Subscript out of range" is reported.
        QTest::newRow("below range") << -1 << "[0=string:a;1=string:b;2=dict{k=string:x};3=string:d]"
                                     << "Subscript out of range";
        QTest::newRow("above range") << 4 << "[0=string:a;1=string:b;2=dict{k=string:x};3=string:d]"
                                     << "Subscript out of range";
    }

    void removeByIndex()
    {
        QFETCH(int, index);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        plist doc;
        doc.root->AddArray("l");
        plistDict *l = doc.root->child("l");
        l->AppendString("a");
        l->AppendString("b");
        l->AppendDict();
        // The dictionary just appended is index 2, so it is filled with k = x through index(2).
        l->index(2)->SetString("k", "x");
        l->AppendString("d");
        l->Remove(index);
        QCOMPARE(describe(l), expected);
        QCOMPARE(doc.errorMessage, error);
        // Children keep their names in step with their keys.
        for (int i = 0; i < l->children.size(); ++i)
            QCOMPARE(l->children[i]->name, l->childrenNames[i]);
        // A successful removal leaves three items.
        if (error.isEmpty())
            QCOMPARE(l->count(), 3);
    }

    void removeByKey()
    {
        plist doc;
        doc.root->SetString("s", "x");
        doc.root->child("c")->SetString("k", "v");
        // Removal by key ignores letter case, so "S" removes s.
        doc.root->Remove("S");
        // Removing a container also drops it from children and childrenNames, as the checks below
        // show.
        doc.root->Remove("c");
        QCOMPARE(describe(doc.root), QString("{}"));
        QVERIFY(doc.root->children.isEmpty());
        QVERIFY(doc.root->childrenNames.isEmpty());
    }

    void dumpText()
    {
        auto doc = load(document("\t<key>a</key>\n\t<string>x</string>\n\t<key>c</key>\n\t<dict>\n"
                                 "\t\t<key>b</key>\n\t\t<true/>\n\t</dict>\n"));
        doc->root->SetString("n", "y");
        // DumpText ends every line with a carriage return and writes a search or nosearch marker
        // before each value. Here, entries read from the file get nosearch, and the entry set
        // afterwards gets search.
        const QByteArray expected =
            QByteArray(plisttest::defaultHeaderText()).replace('\n', '\r')
            + "\t<key>a</key>\r\t<nosearch/>\r\t<string>x</string>\r"
              "\t<key>c</key>\r\t<nosearch/>\r\t<dict>\r\t\t<key>b</key>\r\t\t<nosearch/>\r\t\t<true/>\r\t</dict>\r"
              "\t<key>n</key>\r\t<search/>\r\t<string>y</string>\r"
              "</dict>\r</plist>\r";
        QCOMPARE(doc->DumpText(), expected);
    }

    // ---- Saving safely --------------------------------------------------------

    void failedSaveLeavesTheFileAsItWas()
    {
        QString path;
        auto doc = load(document("\t<key>keep</key>\n\t<string>old</string>\n"), &path);
        const QByteArray before = readFile(path);
        doc->root->SetString("keep", "new");
        // A 64 KiB value makes the save far larger than the 4 KiB limit set below.
        doc->root->SetString("big", QString(64 * 1024, QLatin1Char('x')));

        // A full disk, as far as this process can tell: files may not grow beyond 4 KB.
        struct rlimit old;
        // The current limits are kept so they can be put back after the save.
        getrlimit(RLIMIT_FSIZE, &old);
        // Growing a file past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write fails with an error instead.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered, so the process can raise it back afterwards.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        doc->Save();
        // The limit and the handler are put back before any check, because a failing QVERIFY
        // returns from the test and would otherwise leave them in place for later tests.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(doc->error);
        QCOMPARE(doc->errorMessage, "Could not save " + QFileInfo(path).absoluteFilePath());
        // The failed save leaves the original bytes untouched.
        QCOMPARE(readFile(path), before);
        // Hidden files are listed too, and filtering on the document's name finds only the
        // document. Any extra file with that name in it would show up here.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QFileInfo(path).fileName()),
                 QStringList{QFileInfo(path).fileName()}); // no temporary file left behind

        // The same document saves once there is room again.
        doc->Save();
        // With the limit lifted, the same document saves, and the new value reads back.
        QVERIFY(!doc->error);
        plist again(path);
        QCOMPARE(again.root->GetString("keep"), QString("new"));
    }

    void saveIntoMissingFolderReportsIt()
    {
        // The folder does not exist, so the constructor already sets an error; the check below is
        // on the message from Save.
        plist doc(m_dir.filePath("no such folder/prefs.plist"));
        doc.root->SetString("a", "b");
        doc.Save();
        QVERIFY(doc.error);
        QCOMPARE(doc.errorMessage, QString("Could not open file for saving"));
    }

    void saveNeverReplacesAFileNotReadCompletely_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row is a file that loads with an error, from a cut-off XML file to a cut-off binary
        // one.
        QTest::newRow("cut off") << plisttest::defaultHeaderText()
                                        + "\t<key>a</key>\n\t<string>x</string>\n\t<key>b</key>\n";
        QTest::newRow("root is an array")
            << QByteArray("<plist version=\"1.0\"><array><string>x</string></array></plist>");
        QTest::newRow("element inside a value") << document("\t<key>a</key>\n\t<string><b>x</b></string>\n");
        QTest::newRow("not a property list") << QByteArray("<html><body>hello</body></html>\n");
        QByteArray binary;
        plistBinary::toBinary(document("\t<key>a</key>\n\t<string>x</string>\n"), &binary);
        // Dropping the last three bytes cuts into the binary file's trailer.
        QTest::newRow("cut-off binary") << binary.left(binary.size() - 3);
    }

    void saveNeverReplacesAFileNotReadCompletely()
    {
        QFETCH(QByteArray, bytes);
        QString path;
        auto doc = load(bytes, &path);
        QVERIFY(doc->error);
        // A change after the failed load does not make the save go through.
        doc->root->SetString("added", "x");
        doc->Save();
        QVERIFY(doc->error);
        QCOMPARE(doc->errorMessage,
                 "Not saved: " + QFileInfo(path).absoluteFilePath() + " was not read completely and is left as it was");
        // The source file still holds exactly the bytes written before loading.
        QCOMPARE(readFile(path), bytes);
        // Saved elsewhere, what was read is kept.
        if (!doc->isBinary) {
            // A new savePath lets the save go ahead, and what was read plus the added entry are
            // written there. Binary documents are skipped, since for them savePath names the XML
            // copy.
            doc->savePath = newPath();
            doc->Save();
            QVERIFY2(!doc->error, qPrintable(doc->errorMessage));
            plist copy(doc->savePath);
            QCOMPARE(copy.root->GetString("added"), QString("x"));
        }
    }

    void controlCharactersAreRefused()
    {
        const QString path = newPath();
        plist doc(path);
        plistDict *r = doc.root;
        // Tab, line feed and carriage return are accepted in values.
        r->SetString("ok", "tab\tline\nreturn\r");
        // Code 1 is a control character, used for the refused cases below.
        const QString bad = QStringLiteral("a") + QChar(1) + QStringLiteral("b");
        struct Case
        {
            std::function<void()> run;
            QString key;
        };
        // Each case pairs an action with the key that the message must name. For an array append
        // that key is "0", the index the item would have taken.
        const QList<Case> cases = {
            {[&] { r->SetString("s", bad); }, "s"},
            {[&] { r->SetData("d", bad); }, "d"},
            {[&] { r->SetString(QStringLiteral("k") + QChar(0x1F), "v"); }, QStringLiteral("k") + QChar(0x1F)},
            {[&] { r->AddChild(QStringLiteral("c") + QChar(2)); }, QStringLiteral("c") + QChar(2)},
            {[&] { r->SetString("nonchar", QString(QChar(0xFFFE))); }, "nonchar"},
            {[&] {
                 r->AddArray("list");
                 r->child("list")->AppendString(bad);
             },
             "0"},
        };
        for (const Case &c : cases) {
            c.run();
            QVERIFY(doc.error);
            QCOMPARE(doc.errorMessage, "Illegal Character: " + c.key + " holds a control character");
            // A refused key must be absent from the root, or reported by GetType as "dict".
            QVERIFY(!r->Exists(c.key) || r->GetType(c.key) == "dict");
        }
        // The array was created, but the refused append left it empty.
        QCOMPARE(r->child("list")->count(), 0);
        doc.Save();
        QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
        const QByteArray written = readFile(path);
        // The saved file must parse to the end as well-formed XML with QXmlStreamReader.
        QXmlStreamReader xml(written);
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

        // A text that got in another way is not written: the file stays valid.
        r->values.insert("ok", "x\x01y");
        // The value above was put into values directly, bypassing the setters. Save checks the
        // text again and refuses, so the file keeps its last good contents.
        doc.Save();
        QVERIFY(doc.error);
        QCOMPARE(doc.errorMessage, QString("Illegal Character: ok holds a control character"));
        QCOMPARE(readFile(path), written);
    }

    // Values read and saved again come back byte for byte, in XML and in binary.
    void valuesSurviveLoadAndSave_data()
    {
        // Each value is stored both as the entry v and as item 0 of an array, and must come back
        // unchanged after saving as XML and as binary.
        QTest::addColumn<QString>("value");
        QTest::newRow("line feed") << "line1\nline2";
        QTest::newRow("carriage return") << "line1\rline2";
        QTest::newRow("carriage return + line feed") << "line1\r\nline2\r\n";
        QTest::newRow("line breaks only") << "\n\r\n\r";
        QTest::newRow("trailing line feed") << "last line\n";
        QTest::newRow("leading tabs on every line") << "\tone\n\t\ttwo";
        QTest::newRow("leading and trailing blanks") << "  two blanks\n   three  ";
        // Text that looks like markup has to be escaped on writing, so it reads back as plain
        // text.
        QTest::newRow("CDATA markers") << "<![CDATA[kept]]>";
        QTest::newRow("comment markers") << "<!-- not a comment -->";
        QTest::newRow("brackets and references") << "x> &amp; &#13; <key>";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Gr\u00fc\u00dfe \U0001F409\n\u65e5\u672c");
        QTest::newRow("empty") << "";
    }

    void valuesSurviveLoadAndSave()
    {
        QFETCH(QString, value);
        // XML
        const QString path = newPath();
        {
            // The scope destroys the first document before the file is read again.
            plist doc(path);
            doc.root->SetString("v", value);
            doc.root->AddArray("list");
            doc.root->child("list")->AppendString(value);
            doc.Save();
            QVERIFY(!doc.error);
        }
        // Two rounds of load and save, so text the writer produced must also survive a second
        // pass.
        for (int round = 0; round < 2; ++round) {
            plist doc(path);
            QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
            QCOMPARE(doc.root->GetString("v"), value);
            QCOMPARE(doc.root->child("list")->GetString("0"), value);
            doc.Save();
        }
        // Binary
        QByteArray binary;
        // A small XML document converted to binary gives the binary file to start from.
        QVERIFY(plistBinary::toBinary(document("\t<key>n</key>\n\t<integer>1</integer>\n"), &binary));
        const QString binPath = newPath();
        QVERIFY(writeFile(binPath, binary));
        {
            plist doc(binPath);
            doc.root->SetString("v", value);
            // Save(true) is the form used here for binary documents, and the file must still load
            // as binary next time.
            doc.Save(true);
            QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
        }
        for (int round = 0; round < 2; ++round) {
            plist doc(binPath);
            QVERIFY(doc.isBinary);
            QCOMPARE(doc.root->GetString("v"), value);
            doc.Save(true);
        }
        // After the rounds, the file still starts with the binary signature.
        QVERIFY(readFile(binPath).startsWith("bplist00"));
    }

    // ---- Binary property lists ----------------------------------------------

    void binaryDocumentIsReadThroughACopyAndSavedAsBinary()
    {
        QByteArray binary;
        QVERIFY(plistBinary::toBinary(document("\t<key>name</key>\n\t<string>A &amp; B</string>\n"
                                               "\t<key>n</key>\n\t<integer>5</integer>\n"
                                               "\t<key>l</key>\n\t<array>\n\t\t<true/>\n\t</array>\n"),
                                      &binary));
        QVERIFY(binary.startsWith("bplist00"));
        const QString path = newPath();
        QVERIFY(writeFile(path, binary));
        // The document reads a binary file through an XML copy at this name. A stale file there
        // beforehand must be replaced, not read.
        const QString copy = path + " temp";
        QVERIFY(writeFile(copy, "stale copy"));

        plist doc(path);
        QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
        QVERIFY(doc.isBinary);
        // org keeps the binary file's path, while savePath points at the XML copy.
        QCOMPARE(doc.org, path);
        QCOMPARE(doc.savePath, copy);
        QVERIFY(readFile(copy).startsWith("<?xml"));
        QCOMPARE(describe(doc.root), QString("{name=string:A & B;n=integer:5;l=array[0=boolean:true]}"));

        doc.root->SetString("name", "changed <&>");
        // A plain Save converts the copy back to binary at the original path and leaves the copy
        // in place.
        doc.Save();
        QVERIFY2(!doc.error, qPrintable(doc.errorMessage));
        QVERIFY(readFile(path).startsWith("bplist00"));
        QVERIFY(QFileInfo::exists(copy));

        plist again(path);
        QCOMPARE(again.root->GetString("name"), QString("changed <&>"));
        QCOMPARE(again.root->GetInteger("n"), 5);
        // Save(true) also converts to binary, and on top of that removes the copy.
        again.Save(true);
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(readFile(path).startsWith("bplist00"));
    }

    void binaryThatDoesNotConvertBackLeavesTheSource()
    {
        QByteArray binary;
        QVERIFY(plistBinary::toBinary(document("\t<key>a</key>\n\t<string>x</string>\n"), &binary));
        const QString path = newPath();
        QVERIFY(writeFile(path, binary));
        plist doc(path);
        QVERIFY(!doc.error);
        // An element name that no binary property list can hold.
        doc.root->types.insert("odd", "colour");
        doc.root->values.insert("odd", "red");
        // Converting back fails, the message starts "Could not convert ", and the binary file
        // stays byte for byte as it was.
        doc.Save();
        QVERIFY(doc.error);
        QVERIFY2(doc.errorMessage.startsWith("Could not convert "), qPrintable(doc.errorMessage));
        QCOMPARE(readFile(path), binary);
    }

    // ---- Damaged and hostile input --------------------------------------------

    // A binary file and an XML file with the same keys read the same way, keys given again
    // (in another letter case, or with a container on either side) included.
    void binaryReadsLikeXml_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QByteArray>("binary");
        QTest::addColumn<QString>("tree");
        // Binary objects: 0 is the root; references and offsets take one byte.
        const auto text = [](const QByteArray &s) { return char(0x50 | s.size()) + s; };
        // A dictionary object: marker 0xD0 with the entry count, then all key references, then all
        // value references, one byte each.
        const auto dict = [](const QList<std::pair<int, int>> &refs) {
            QByteArray d(1, char(0xD0 | refs.size()));
            for (const auto &r : refs)
                d += char(r.first);
            for (const auto &r : refs)
                d += char(r.second);
            return d;
        };
        // Builds a whole file: the header, the objects in order with their offsets recorded, and a
        // one-byte offset table. It ends with the trailer: six unused bytes, offset size 1,
        // reference size 1, then the object count, top object 0 and table position, each eight
        // bytes big-endian.
        const auto binary = [](const QList<QByteArray> &objects) {
            QByteArray out = "bplist00";
            QList<int> offsets;
            for (const QByteArray &o : objects) {
                offsets << int(out.size());
                out += o;
            }
            const int table = int(out.size());
            for (int o : offsets)
                out += char(o);
            out += QByteArray(6, '\0') + char(1) + char(1);
            out += QByteArray(7, '\0') + char(objects.size());
            out += QByteArray(8, '\0');
            out += QByteArray(7, '\0') + char(table);
            return out;
        };
        // Both spellings merge into one key, which keeps its first spelling and takes the later
        // value, in both forms.
        QTest::newRow("a key in two letter cases")
            << document("\t<key>currentWorld</key>\n\t<string>Alpha</string>\n"
                        "\t<key>CurrentWorld</key>\n\t<string>Beta</string>\n")
            << binary({dict({{1, 2}, {3, 4}}), text("currentWorld"), text("Alpha"), text("CurrentWorld"), text("Beta")})
            << "{currentWorld=string:Beta}";
        // The first and second entries share key object 1, and object 0x09 is the binary form of
        // true.
        QTest::newRow("a key given twice, then another")
            << document("\t<key>clearName</key>\n\t<string>x</string>\n\t<key>clearName</key>\n\t<true/>\n"
                        "\t<key>z</key>\n\t<string>y</string>\n")
            << binary({dict({{1, 2}, {1, 3}, {4, 5}}), text("clearName"), text("x"), QByteArray(1, char(0x09)),
                       text("z"), text("y")})
            << "{clearName=boolean:true;z=string:y}";
        // A string under k and a dictionary under K: the dictionary replaces the string, and the
        // key keeps the spelling k.
        QTest::newRow("a value given again as a dictionary")
            << document("\t<key>k</key>\n\t<string>x</string>\n\t<key>K</key>\n\t<dict>\n"
                        "\t\t<key>a</key>\n\t\t<string>y</string>\n\t</dict>\n")
            << binary({dict({{1, 2}, {3, 4}}), text("k"), text("x"), text("K"), dict({{5, 6}}), text("a"), text("y")})
            << "{k=dict{a=string:y}}";
    }

    void binaryReadsLikeXml()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QByteArray, binary);
        QFETCH(QString, tree);
        auto fromXml = load(xml);
        QVERIFY2(!fromXml->error, qPrintable(fromXml->errorMessage));
        QCOMPARE(describe(fromXml->root), tree);
        QString path;
        auto fromBinary = load(binary, &path);
        QVERIFY(fromBinary->isBinary);
        QVERIFY2(!fromBinary->error, qPrintable(fromBinary->errorMessage));
        QCOMPARE(describe(fromBinary->root), tree);
        // and it is saved back like any other binary document
        fromBinary->Save(true);
        QVERIFY2(!fromBinary->error, qPrintable(fromBinary->errorMessage));
        plist again(path);
        QVERIFY(again.isBinary);
        QCOMPARE(describe(again.root), tree);
        again.Cleanup();
    }

    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("intact"); // a key that must have been read, or empty
        QTest::addColumn<QString>("error");

        // 100000 levels lie far below plist::maxDepth.
        const int deep = 100000;
        QByteArray nestedDicts = plisttest::defaultHeaderText() + "<key>before</key><string>x</string>\n";
        nestedDicts += "<key>deep</key>\n";
        for (int i = 0; i < deep; ++i)
            nestedDicts += "<dict>\n<key>k</key>\n";
        nestedDicts += "<string>bottom</string>\n";
        for (int i = 0; i < deep; ++i)
            nestedDicts += "</dict>\n";
        nestedDicts += "<key>after</key><string>y</string>\n</dict>\n</plist>\n";
        // The reader keeps the levels above maxDepth, reports the rest as left out, and still
        // reads "after" once the deep part has closed.
        QTest::newRow("100000 nested dictionaries")
            << nestedDicts << "after"
            << QString("Nesting too deep: containers below level %1 were left out").arg(plist::maxDepth);

        // One line of 100000 tabs and 100000 array openings with no end tags. The message names
        // "0", since a child inside an array is named by its index.
        QByteArray nestedArrays = plisttest::defaultHeaderText() + "<key>deep</key>\n" + QByteArray(deep, '\t')
                                  + QByteArray("<array>").repeated(deep) + "\n";
        // Both faults are reported; the last one found stands.
        QTest::newRow("100000 nested arrays without end tags")
            << nestedArrays << "" << "Unexpected end of file: the element 0 has no end tag";

        // The string value is never closed. Key a is still read, and the message names the root as
        // unclosed.
        QTest::newRow("missing end tags")
            << plisttest::defaultHeaderText() + "<key>a</key><string>x</string>\n<key>b</key>\n<string>open value\n"
            << "a" << "Unexpected end of file: the element root has no end tag";

        // Keys given again and again, alternating between containers and values.
        QByteArray repeated = plisttest::defaultHeaderText();
        // Each of 50000 keys is given four times, switching between container and value each time.
        // Each repeat must replace the earlier entry together with its child.
        for (const QByteArray &form : {QByteArray("<dict/>"), QByteArray("<string>s</string>"),
                                       QByteArray("<dict><key>x</key><true/></dict>"), QByteArray("<array/>")}) {
            for (int i = 0; i < 50000; ++i)
                repeated += "<key>k" + QByteArray::number(i) + "</key>" + form + "\n";
        }
        repeated += "</dict>\n</plist>\n";
        QTest::newRow("50000 keys given four times") << repeated << "k49999" << "";

        // A fixed seed gives the same garbage bytes on every run.
        QRandomGenerator random(20240601);
        QByteArray garbage(1 << 16, '\0');
        for (char &c : garbage)
            c = char(random.bounded(256));
        QTest::newRow("binary garbage") << garbage << "" << "Not a plist file";
        // Garbage after a valid entry: a must survive, and no message is required.
        QTest::newRow("garbage after a dict line")
            << plisttest::defaultHeaderText() + "<key>a</key><string>x</string>\n" + garbage << "a" << "";
        // A single 4 MiB line of opening brackets.
        QTest::newRow("one long line") << QByteArray(4 << 20, '<') << "" << "Not a plist file";

        QByteArray good;
        plistBinary::toBinary(document("<key>a</key><string>x</string><key>b</key><array><integer>1</integer>"
                                       "<integer>2</integer></array>\n"),
                              &good);
        // Cutting nine bytes off the end removes part of the trailer.
        QTest::newRow("truncated binary") << good.left(good.size() - 9) << "" << "Not a plist file";
        QTest::newRow("binary header only") << QByteArray("bplist00") << "" << "Not a plist file";
        QByteArray damaged = good;
        // The last byte holds the low byte of the offset table's position; 0xF0 points past the
        // end of the file.
        damaged[damaged.size() - 1] = char(0xF0); // offset table beyond the end
        QTest::newRow("binary with a bad offset table") << damaged << "" << "Not a plist file";

        // A dictionary {a: array} whose array holds itself.
        QByteArray cycle = "bplist00";
        cycle += QByteArray::fromHex("D10102"
                                     "5161"
                                     "A102");
        cycle += QByteArray::fromHex("080B0D");
        cycle += QByteArray::fromHex("000000000000"
                                     "01"
                                     "01"
                                     "0000000000000003"
                                     "0000000000000000"
                                     "000000000000000F");
        // The reader must refuse an object that contains itself, not follow it.
        QTest::newRow("binary reference cycle") << cycle << "" << "Not a plist file";

        // Forty arrays, each holding the previous one twice: a tree of 2^40 nodes.
        QByteArray bomb = "bplist00";
        // Records where each object starts, for the one-byte offset table written after the
        // objects.
        QList<int> offsets;
        offsets << bomb.size();
        bomb += QByteArray::fromHex("D10102"); // 0: {1: 2}
        offsets << bomb.size();
        bomb += QByteArray::fromHex("5161"); // 1: "a"
        for (int i = 0; i < 40; ++i) {    // 2..41: array i holds i + 1 twice; 42: empty
            offsets << bomb.size();
            bomb += char(0xA2);
            bomb += char(3 + i);
            bomb += char(3 + i);
        }
        offsets << bomb.size();
        bomb += char(0xA0);
        const int table = bomb.size();
        for (int o : offsets)
            bomb += char(o);
        bomb += QByteArray::fromHex("000000000000"
                                    "01"
                                    "01");
        // The object count sits in the last byte of its eight-byte field, as in the helper above.
        bomb += QByteArray::fromHex("00000000000000") + char(offsets.size());
        bomb += QByteArray::fromHex("0000000000000000");
        bomb += QByteArray::fromHex("00000000000000") + char(table);
        // Shared references would expand to 2^40 nodes if copied out, so the file must be refused.
        QTest::newRow("binary expanding to 2^40 nodes") << bomb << "" << "Not a plist file";
    }

    void hostileInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, intact);
        QFETCH(QString, error);
        QString path;
        auto doc = load(bytes, &path);
        // Whether the load failed is kept now, because Find, DumpText and Save below change the
        // error state.
        const bool loadFailed = doc->error;
        // An empty error column means the message is not checked for this row.
        if (!error.isEmpty()) {
            QVERIFY(doc->error);
            QCOMPARE(doc->errorMessage, error);
        }
        if (!intact.isEmpty())
            QVERIFY2(doc->root->Exists(intact), qPrintable(describe(doc->root).left(200)));
        // Every container key has exactly one child, every child a container key.
        QCOMPARE(doc->root->children.size(), doc->root->childrenNames.size());
        // Each container name must have the type dict or array.
        for (int i = 0; i < doc->root->children.size(); ++i) {
            const QString type = doc->root->GetType(QString::fromUtf8(doc->root->childrenNames[i]));
            QVERIFY(type == "dict" || type == "array");
        }
        // Everything else stays usable on what was read.
        doc->Find("x");
        // Search and dump must complete on whatever tree was read, however damaged the input was.
        doc->DumpText();
        doc->Save();
        // After a failed load, Save must refuse with "Not saved: " and leave the bytes as they
        // were; otherwise the saved file must reread to the same tree.
        if (loadFailed) {
            // What could not be read is not lost by a save: the file stays as it was.
            QVERIFY(doc->error);
            QVERIFY2(doc->errorMessage.startsWith("Not saved: "), qPrintable(doc->errorMessage));
            QCOMPARE(readFile(path), bytes);
        } else {
            plist again(path);
            QCOMPARE(describe(again.root), describe(doc->root));
        }
    }

    // Element names other than the usual ones are kept with their entries, so
    // that they are written back as read; a file with hundreds of them is
    // read with an error and never saved over. Run in a child process, as the
    // names it meets stay known to the process.
    void hundredsOfKindsOfElement()
    {
        // 300 distinct element names, kind0 to kind299, each with one entry.
        QByteArray entries;
        for (int i = 0; i < 300; ++i)
            entries += "\t<key>k" + QByteArray::number(i) + "</key>\n\t<kind" + QByteArray::number(i) + ">v</kind"
                       + QByteArray::number(i) + ">\n";
        const QByteArray bytes = document(entries);
        QString path;
        // A single unusual element name reads as its own type and is written back unchanged.
        auto doc = load(document("\t<key>c</key>\n\t<colour>red</colour>\n"), &path);
        QCOMPARE(doc->root->GetType("c"), QString("colour"));
        doc->Save();
        QCOMPARE(readFile(path), document("\t<key>c</key>\n\t<colour>red</colour>\n"));

        const QString many = newPath();
        QVERIFY(writeFile(many, bytes));
        // The child process reads the many-kinds file, so the element names it learns stay out of
        // this test process.
        const pid_t child = fork();
        if (child == 0) {
            plist d(many);
            // The child gathers its checks into ok and leaves through _exit, which skips exit
            // handlers and the test framework's cleanup in the copied process.
            bool ok = d.error && d.root->GetType("k0") == "kind0";
            d.root->SetString("added", "x");
            d.Save();
            ok = ok && d.error && d.errorMessage.startsWith("Not saved: ");
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        // waitpid collects that child; a normal exit with status 0 means every check in it passed.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        // The child's refused save left the file exactly as written.
        QCOMPARE(readFile(many), bytes);
    }

    void deepTreesBuiltInMemory()
    {
        const QString path = newPath();
        {
            plist doc(path);
            plistDict *node = doc.root;
            // Each child call creates the next level, giving a chain of 100000 dictionaries below
            // the root.
            for (int i = 0; i < 100000; ++i)
                node = node->child("k");
            node->SetString("leaf", "needle");
            // The path is ":root" (five characters) plus ":k" (two) per level: 5 + 200000.
            QCOMPARE(node->AbsolutePath().size(), 5 + 100000 * 2);
            // Find reaches the leaf at the bottom and reports that node as foundDict.
            QVERIFY(doc.Find("needle"));
            QCOMPARE(doc.foundDict, node);
            QVERIFY(doc.DumpText().size() > 1000);
            // Saved as deep as a reader accepts, with the rest left out and reported.
            doc.Save();
            // The save writes down to maxDepth and reports the levels it left out.
            QCOMPARE(doc.errorMessage,
                     QString("Nesting too deep: containers below level %1 were left out").arg(plist::maxDepth));
        } // the document and its 100001 nodes go away here
        // The file written that way reads back without an error.
        plist again(path);
        QVERIFY2(!again.error, qPrintable(again.errorMessage));
        int levels = 0;
        for (plistDict *n = again.root; n->Exists("k"); n = n->child("k"))
            ++levels;
        // The reread holds maxDepth - 1 nested "k" dictionaries below the root, everything deeper
        // having been left out on save.
        QCOMPARE(levels, plist::maxDepth - 1);
    }
};

// Builds main without a GUI application and runs every TestPlist slot in declaration order.
QTEST_GUILESS_MAIN(TestPlist)
#include "test_plist.moc"
