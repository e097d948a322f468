// Loads and saves generated property lists of about 20 MB with our reader and
// writer, with Python's plistlib (timed inside Python) and, for the XML file of
// records, with libplist's XML parser and writer (timed here), and prints the
// ratios and our peak memory. The files:
//   records       XML, nested dictionaries and arrays, about 200,000 keys
//   long strings  XML, a few hundred strings of tens of kilobytes with line breaks
//   small values  XML, 41,000 small records of short values
//   binary        a binary property list written by plistlib (records as above)
//
// Usage: bench_plist [work folder] [python]

#include "plist/plistDocument.h"

#include <plist/plist.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Number of fresh child processes per measurement; callers keep the fastest load and save of these
// runs and the largest peak memory.
constexpr int kRuns = 5;

// Writes the test document and gives its number of keys.
qint64 generate(const QString &path, qint64 targetBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    QByteArray buf;
    qint64 keys = 0;
    qint64 written = 0;
    // Adds the bytes QFile reports as written to `written` and empties the buffer, so the loop's
    // size test counts both flushed and pending bytes.
    auto flush = [&] {
        written += f.write(buf);
        buf.clear();
    };
    buf += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    // Every <key> goes through this lambda, so the returned count is the number of key elements at
    // every depth: 12 per record (the record's own key, its eight fields, "x" inside tags, and
    // owner and blob inside meta).
    auto key = [&](int depth, const QByteArray &k) {
        buf += QByteArray(depth, '\t') + "<key>" + k + "</key>\n";
        ++keys;
    };
    auto line = [&](int depth, const QByteArray &text) { buf += QByteArray(depth, '\t') + text + '\n'; };
    // Records are added until flushed plus buffered bytes reach the target, so the file overshoots
    // by at most one record plus the closing tags.
    for (int r = 0; written + buf.size() < targetBytes; ++r) {
        const QByteArray n = QByteArray::number(r);
        key(1, "record" + n);
        line(1, "<dict>");
        key(2, "name");
        line(2, "<string>Record number " + n + " of the generated world</string>");
        key(2, "id");
        line(2, "<integer>" + n + "</integer>");
        key(2, "score");
        // The 17 significant digits keep the real value exact, e.g. r = 2 gives 2 * 0.37 + 0.125.
        line(2, "<real>" + QByteArray::number(r * 0.37 + 0.125, 'g', 17) + "</real>");
        key(2, "active");
        // Nonzero r % 3 is true, so two of every three records are active.
        line(2, r % 3 ? "<true/>" : "<false/>");
        key(2, "created");
        // 1 + r % 9 runs from 1 to 9, so the fixed "0" before it always gives a two-digit day.
        line(2, "<date>2007-03-0" + QByteArray::number(1 + r % 9) + "T09:04:00Z</date>");
        key(2, "notes");
        line(2, "<string>Weapons &amp; armour &lt;" + n
                    + "&gt; for the guards of the northern keep, "
                      "listed by the quartermaster with their weights, prices and the smiths who made them</string>");
        key(2, "tags");
        line(2, "<array>");
        line(3, "<string>alpha</string>");
        line(3, "<string>beta " + n + "</string>");
        line(3, "<integer>" + QByteArray::number(r % 97) + "</integer>");
        line(3, "<dict>");
        key(4, "x");
        line(4, "<integer>1</integer>");
        line(3, "</dict>");
        line(2, "</array>");
        key(2, "meta");
        line(2, "<dict>");
        key(3, "owner");
        line(3, "<string>Anna</string>");
        key(3, "blob");
        line(3, "<data>");
        line(3, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7");
        line(3, "PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3");
        line(3, "eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKz");
        line(3, "tLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v");
        line(3, "</data>");
        line(2, "</dict>");
        line(1, "</dict>");
        // Once more than 1 MiB (1 << 20 bytes) is buffered, it goes to the file, so memory stays
        // near one megabyte whatever the target size.
        if (buf.size() > (1 << 20))
            flush();
    }
    buf += "</dict>\n</plist>\n";
    flush();
    return keys;
}

// Writes an XML document of a few hundred long strings with line breaks.
qint64 generateLongStrings(const QString &path, qint64 targetBytes)
{
    // Returns -1 when the file cannot be opened; otherwise the number of chapters, which each hold
    // one <key>.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    QByteArray line = "A line of the chronicle of the northern keep, with its guards &amp; smiths\n";
    QByteArray text;
    // Repeats the line until the text reaches 64 KiB, so each chapter adds more than 64 KB and a
    // 20 MB target needs only a few hundred chapters.
    while (text.size() < 64 * 1024)
        text += line;
    qint64 keys = 0;
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n");
    // The loop tests the file's reported size after each write, so it stops at the first chapter
    // that carries the size past the target.
    for (int i = 0; f.size() < targetBytes; ++i, ++keys)
        f.write("\t<key>chapter" + QByteArray::number(i) + "</key>\n\t<string>" + text + "</string>\n");
    f.write("</dict>\n</plist>\n");
    return keys;
}

// Writes an XML document of 41,000 small records of short values (about 20 MB).
qint64 generateSmallValues(const QString &path, int records)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    // Each record counts 13 keys, its own plus 12 fields, so 41,000 records give 533,000 keys.
    qint64 keys = 0;
    QByteArray buf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (int r = 0; r < records; ++r) {
        const QByteArray n = QByteArray::number(r);
        buf += "\t<key>r" + n + "</key>\n\t<dict>\n";
        for (int k = 0; k < 12; ++k) {
            buf += "\t\t<key>f" + QByteArray::number(k) + "</key>\n";
            // The field type cycles with k: f0, f4 and f8 are integers, f1, f5 and f9 strings, f2,
            // f6 and f10 booleans, f3, f7 and f11 reals; e.g. r = 2, k = 1 writes the string "v3".
            switch (k % 4) {
            case 0:
                buf += "\t\t<integer>" + QByteArray::number(r * 13 + k) + "</integer>\n";
                break;
            case 1:
                buf += "\t\t<string>v" + QByteArray::number((r + k) % 1000) + "</string>\n";
                break;
            case 2:
                buf += (r + k) % 2 ? "\t\t<true/>\n" : "\t\t<false/>\n";
                break;
            default:
                buf += "\t\t<real>" + QByteArray::number(r * 0.5 + k) + "</real>\n";
                break;
            }
            ++keys;
        }
        buf += "\t</dict>\n";
        ++keys;
        if (buf.size() > (1 << 20)) {
            f.write(buf);
            buf.clear();
        }
    }
    buf += "</dict>\n</plist>\n";
    f.write(buf);
    return keys;
}

// Reads a "Name:   value kB" line of the Linux status file and returns the number in kB; e.g.
// "VmRSS:   12345 kB" is cut after the field, trimmed and split at spaces, giving 12345. Returns
// -1 if the file cannot be read or no line starts with the field.
qint64 procStatusKB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(field))
            return l.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Writes to the process's clear_refs file so that the VmHWM value read after the save covers only
// this measurement; if the file cannot be opened it does nothing and the earlier peak stays.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Run by plistlib through "python -c" with the input and output paths as arguments; the format is
// chosen from the "bplist" prefix, sort_keys=False keeps the key order, and the best of three
// loads and dumps is printed as one JSON object.
const char *const kPythonTiming = R"(
import plistlib, sys, time, json
path, out = sys.argv[1], sys.argv[2]
data = open(path, "rb").read()
fmt = plistlib.FMT_BINARY if data.startswith(b"bplist") else plistlib.FMT_XML
loads, dumps = [], []
for i in range(3):
    t = time.perf_counter(); value = plistlib.loads(data); loads.append(time.perf_counter() - t)
    t = time.perf_counter()
    with open(out, "wb") as f:
        plistlib.dump(value, f, fmt=fmt, sort_keys=False)
    dumps.append(time.perf_counter() - t)
print(json.dumps({"load": min(loads), "dump": min(dumps)}))
)";

// Converts the XML records file to a binary property list with plistlib.
const char *const kPythonBinary = R"(
import plistlib, sys
value = plistlib.load(open(sys.argv[1], "rb"))
plistlib.dump(value, open(sys.argv[2], "wb"), fmt=plistlib.FMT_BINARY, sort_keys=False)
)";

// One measurement in a fresh process, so that every reader starts from the
// same empty heap: "--ours FILE OUT" prints our load and save times in seconds
// and the peak memory above the process's size before loading, in kB;
// "--libplist FILE" prints libplist's parse and write times.
int measureOurs(const QString &input, const QString &output)
{
    // The resident size before loading is the base, and the printed peak is VmHWM minus it, so
    // memory the process held before the document is left out.
    const qint64 baseKB = procStatusKB("VmRSS:");
    resetPeak();
    QElapsedTimer t;
    t.start();
    auto doc = std::make_unique<plist>(input);
    const double load = t.nsecsElapsed() / 1e9;
    if (doc->error) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(doc->errorMessage));
        return 1;
    }
    // Save writes to savePath, so it must be set before Save; the save time therefore includes
    // writing the file.
    doc->savePath = output;
    t.restart();
    doc->Save();
    const double save = t.nsecsElapsed() / 1e9;
    if (doc->error) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(doc->errorMessage));
        return 1;
    }
    // Prints three space-separated fields (load s, save s, peak kB) in the order measureOursBest
    // reads them as o[0], o[1] and o[2].
    std::printf("%.6f %.6f %lld\n", load, save, static_cast<long long>(procStatusKB("VmHWM:") - baseKB));
    return 0;
}

int measureLibplist(const QString &input)
{
    QFile f(input);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    // The whole file is read before the timer starts, so libplist's load time covers parsing
    // alone, unlike ours.
    const QByteArray text = f.readAll();
    plist_t node = nullptr;
    QElapsedTimer t;
    t.start();
    plist_from_xml(text.constData(), uint32_t(text.size()), &node);
    const double load = t.nsecsElapsed() / 1e9;
    // A null node after plist_from_xml means the parse produced nothing, and the nonzero exit
    // makes runChild return an empty list.
    if (!node)
        return 1;
    char *xml = nullptr;
    uint32_t length = 0;
    t.restart();
    plist_to_xml(node, &xml, &length);
    const double save = t.nsecsElapsed() / 1e9;
    plist_to_xml_free(xml);
    plist_free(node);
    std::printf("%.6f %.6f\n", load, save);
    return 0;
}

QList<double> runChild(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Waits with no timeout. A crash or nonzero exit gives an empty list, which callers catch
    // through their size checks.
    p.waitForFinished(-1);
    QList<double> out;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.join(' ')), p.readAllStandardError().constData());
        return out;
    }
    // simplified() folds the trailing newline and repeated spaces, so each remaining field is one
    // number; a field that is not a number becomes 0.
    for (const QByteArray &field : p.readAllStandardOutput().simplified().split(' '))
        out.append(field.toDouble());
    return out;
}

struct Figures
{
    // The times start at 1e300 so the first run's minimum replaces them; the peak starts at 0 for
    // a running maximum.
    double load = 1e300, save = 1e300, peakKB = 0;
};

// Our load and save of the file, best of kRuns fresh processes.
bool measureOursBest(const QString &self, const QString &input, const QString &output, Figures *f)
{
    for (int i = 0; i < kRuns; ++i) {
        const QList<double> o = runChild(self, {QStringLiteral("--ours"), input, output});
        if (o.size() < 3)
            return false;
        // Keeps the fastest load and save but the largest peak, so memory is reported for the
        // worst of the runs.
        f->load = std::min(f->load, o[0]);
        f->save = std::min(f->save, o[1]);
        f->peakKB = std::max(f->peakKB, o[2]);
    }
    return true;
}

bool measurePlistlib(const QString &python, const QString &input, const QString &output, Figures *f)
{
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(kPythonTiming), input, output});
    p.waitForFinished(-1);
    const QJsonObject py = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    f->load = py.value(QStringLiteral("load")).toDouble(-1);
    f->save = py.value(QStringLiteral("dump")).toDouble(-1);
    if (f->load <= 0) {
        std::fprintf(stderr, "plistlib timing failed: %s\n", p.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The child modes come first: the program runs itself with "--ours" or "--libplist" to get one
    // measurement per fresh process.
    if (args.size() >= 4 && args[1] == QLatin1String("--ours"))
        return measureOurs(args[2], args[3]);
    if (args.size() >= 3 && args[1] == QLatin1String("--libplist"))
        return measureLibplist(args[2]);

    QTemporaryDir tmp;
    // Without a folder argument the files go into the temporary directory, which is removed when
    // main returns.
    const QString folder = args.size() > 1 ? args[1] : tmp.path();
    const QString python = args.size() > 2 ? args[2] : QStringLiteral("/usr/bin/python3");
    const QDir dir(folder);
    const QString input = dir.filePath(QStringLiteral("bench.plist"));
    const QString longStrings = dir.filePath(QStringLiteral("bench-long.plist"));
    const QString smallValues = dir.filePath(QStringLiteral("bench-small.plist"));
    const QString binary = dir.filePath(QStringLiteral("bench-binary.plist"));
    const QString ours = dir.filePath(QStringLiteral("bench-ours.plist"));
    const QString theirs = dir.filePath(QStringLiteral("bench-plistlib.plist"));

    const qint64 keys = generate(input, 20 * 1000 * 1000);
    if (keys < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(input));
        return 1;
    }
    const qint64 longKeys = generateLongStrings(longStrings, 20 * 1000 * 1000);
    const qint64 smallKeys = generateSmallValues(smallValues, 41000);
    // The binary file: the records, about 45 MB of XML, made binary by plistlib.
    const QString bigInput = dir.filePath(QStringLiteral("bench-big.plist"));
    // A larger records file is made only to be converted; it is deleted right after plistlib has
    // written the binary file.
    generate(bigInput, 46 * 1000 * 1000);
    {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QString::fromLatin1(kPythonBinary), bigInput, binary});
        p.waitForFinished(-1);
        QFile::remove(bigInput);
        // plistlib's exit status is not read; only the presence of the binary file decides
        // success.
        if (!QFileInfo::exists(binary)) {
            std::fprintf(stderr, "plistlib could not write the binary file: %s\n",
                         p.readAllStandardError().constData());
            return 1;
        }
    }

    const QString self = app.applicationFilePath();
    // The records file: ours and libplist take turns, each run in a fresh process.
    Figures our, lib;
    // libplist parses and writes the records file in kRuns fresh processes, keeping the fastest of
    // each.
    for (int i = 0; i < kRuns; ++i) {
        const QList<double> c = runChild(self, {QStringLiteral("--libplist"), input});
        if (c.size() < 2)
            return 1;
        lib.load = std::min(lib.load, c[0]);
        lib.save = std::min(lib.save, c[1]);
    }
    Figures py;
    if (!measureOursBest(self, input, ours, &our) || !measurePlistlib(python, input, theirs, &py))
        return 1;
    const qint64 size = QFileInfo(input).size();
    std::printf("records: %.1f MB of XML, %lld keys\n", size / 1e6, static_cast<long long>(keys));
    std::printf("best of %d runs, each in a fresh process (plistlib: best of 3 in one process)\n", kRuns);
    std::printf("%-22s %10s %12s %12s\n", "", "ours (s)", "plistlib (s)", "libplist (s)");
    std::printf("%-22s %10.3f %12.3f %12.3f\n", "load", our.load, py.load, lib.load);
    std::printf("%-22s %10.3f %12.3f %12.3f\n", "save", our.save, py.save, lib.save);
    std::printf("ratios (ours / baseline):\n");
    std::printf("  load / plistlib load   %6.3f   (goal <= 0.5)  %s\n", our.load / py.load,
                our.load / py.load <= 0.5 ? "met" : "MISSED");
    std::printf("  load / libplist parse  %6.3f   (goal <= 1.0)  %s\n", our.load / lib.load,
                our.load / lib.load <= 1.0 ? "met" : "MISSED");
    std::printf("  save / plistlib dump   %6.3f\n", our.save / py.save);
    std::printf("  save / libplist write  %6.3f   (ours includes writing the file)\n", our.save / lib.save);
    // Peak kB times 1024 over the file's bytes; e.g. a 60,000 kB peak on a 20,000,000-byte file
    // prints 3.07.
    std::printf("  peak memory            %6.2f x the file (%.1f MB)\n\n", our.peakKB * 1024 / size, our.peakKB / 1024);

    struct Case
    {
        const char *name;
        QString path;
        qint64 keys;
        // Only the binary case has a time goal and only the two XML cases a memory goal, as set in
        // the table below.
        bool timeGoal;   // load and save together at most plistlib's
        bool memoryGoal; // peak memory at most 4 times the file
    };
    const QList<Case> cases = {
        {"long strings (XML)", longStrings, longKeys, false, true},
        {"small values (XML)", smallValues, smallKeys, false, true},
        {"binary", binary, -1, true, false},
    };
    for (const Case &c : cases) {
        Figures o, p;
        if (!measureOursBest(self, c.path, ours, &o) || !measurePlistlib(python, c.path, theirs, &p))
            return 1;
        const qint64 bytes = QFileInfo(c.path).size();
        // Load and save are summed before dividing; e.g. ours 0.2 + 0.3 s against plistlib's 0.4 +
        // 0.6 s gives 0.5, which meets the goal.
        const double timeRatio = (o.load + o.save) / (p.load + p.save);
        const double memoryRatio = o.peakKB * 1024 / bytes;
        std::printf("%s: %.1f MB\n", c.name, bytes / 1e6);
        std::printf("  ours     load %.3f s, save %.3f s, peak %.1f MB\n", o.load, o.save, o.peakKB / 1024);
        std::printf("  plistlib load %.3f s, dump %.3f s\n", p.load, p.save);
        std::printf("  load + save / plistlib's   %6.3f%s\n", timeRatio,
                    c.timeGoal ? (timeRatio <= 1.0 ? "   (goal <= 1.0)  met" : "   (goal <= 1.0)  MISSED") : "");
        std::printf("  peak memory / file size    %6.2f%s\n\n", memoryRatio,
                    c.memoryGoal ? (memoryRatio <= 4.0 ? "   (goal <= 4)  met" : "   (goal <= 4)  MISSED") : "");
    }
    return 0;
}
