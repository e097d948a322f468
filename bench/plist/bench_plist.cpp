// Loads and saves a generated XML property list of about 20 MB (nested
// dictionaries and arrays, about 200,000 keys) with our reader and writer, with
// Python's plistlib (timed inside Python) and with libplist's XML parser and
// writer (timed here), and prints the ratios and our peak memory.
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
    auto flush = [&] {
        written += f.write(buf);
        buf.clear();
    };
    buf += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    auto key = [&](int depth, const QByteArray &k) {
        buf += QByteArray(depth, '\t') + "<key>" + k + "</key>\n";
        ++keys;
    };
    auto line = [&](int depth, const QByteArray &text) { buf += QByteArray(depth, '\t') + text + '\n'; };
    for (int r = 0; written + buf.size() < targetBytes; ++r) {
        const QByteArray n = QByteArray::number(r);
        key(1, "record" + n);
        line(1, "<dict>");
        key(2, "name");
        line(2, "<string>Record number " + n + " of the generated world</string>");
        key(2, "id");
        line(2, "<integer>" + n + "</integer>");
        key(2, "score");
        line(2, "<real>" + QByteArray::number(r * 0.37 + 0.125, 'g', 17) + "</real>");
        key(2, "active");
        line(2, r % 3 ? "<true/>" : "<false/>");
        key(2, "created");
        line(2, "<date>2007-03-0" + QByteArray::number(1 + r % 9) + "T09:04:00Z</date>");
        key(2, "notes");
        line(2, "<string>Weapons &amp; armour &lt;" + n + "&gt; for the guards of the northern keep, "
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
        if (buf.size() > (1 << 20))
            flush();
    }
    buf += "</dict>\n</plist>\n";
    flush();
    return keys;
}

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

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

const char *const kPythonTiming = R"(
import plistlib, sys, time, json
path, out = sys.argv[1], sys.argv[2]
data = open(path, "rb").read()
loads, dumps = [], []
for i in range(3):
    t = time.perf_counter(); value = plistlib.loads(data); loads.append(time.perf_counter() - t)
    t = time.perf_counter()
    with open(out, "wb") as f:
        plistlib.dump(value, f, sort_keys=False)
    dumps.append(time.perf_counter() - t)
print(json.dumps({"load": min(loads), "dump": min(dumps)}))
)";

// One measurement in a fresh process, so that every reader starts from the
// same empty heap: "--ours FILE OUT" prints our load and save times in seconds
// and the peak memory above the process's size before loading, in kB;
// "--libplist FILE" prints libplist's parse and write times.
int measureOurs(const QString &input, const QString &output)
{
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
    doc->savePath = output;
    t.restart();
    doc->Save();
    const double save = t.nsecsElapsed() / 1e9;
    if (doc->error) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(doc->errorMessage));
        return 1;
    }
    std::printf("%.6f %.6f %lld\n", load, save, static_cast<long long>(procStatusKB("VmHWM:") - baseKB));
    return 0;
}

int measureLibplist(const QString &input)
{
    QFile f(input);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray text = f.readAll();
    plist_t node = nullptr;
    QElapsedTimer t;
    t.start();
    plist_from_xml(text.constData(), uint32_t(text.size()), &node);
    const double load = t.nsecsElapsed() / 1e9;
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
    p.waitForFinished(-1);
    QList<double> out;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.join(' ')), p.readAllStandardError().constData());
        return out;
    }
    for (const QByteArray &field : p.readAllStandardOutput().simplified().split(' '))
        out.append(field.toDouble());
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--ours"))
        return measureOurs(args[2], args[3]);
    if (args.size() >= 3 && args[1] == QLatin1String("--libplist"))
        return measureLibplist(args[2]);

    QTemporaryDir tmp;
    const QString folder = args.size() > 1 ? args[1] : tmp.path();
    const QString python = args.size() > 2 ? args[2] : QStringLiteral("/usr/bin/python3");
    const QString input = QDir(folder).filePath(QStringLiteral("bench.plist"));
    const QString ours = QDir(folder).filePath(QStringLiteral("bench-ours.plist"));
    const QString theirs = QDir(folder).filePath(QStringLiteral("bench-plistlib.plist"));

    const qint64 keys = generate(input, 20 * 1000 * 1000);
    const qint64 size = QFileInfo(input).size();
    if (keys < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(input));
        return 1;
    }
    std::printf("document: %.1f MB, %lld keys\n", size / 1e6, static_cast<long long>(keys));

    // Ours and libplist take turns, each run in a fresh process; the best run counts.
    const QString self = app.applicationFilePath();
    double ourLoad = 1e300, ourSave = 1e300, cLoad = 1e300, cSave = 1e300;
    double peakKB = 0;
    for (int i = 0; i < kRuns; ++i) {
        const QList<double> o = runChild(self, {QStringLiteral("--ours"), input, ours});
        const QList<double> c = runChild(self, {QStringLiteral("--libplist"), input});
        if (o.size() < 3 || c.size() < 2)
            return 1;
        ourLoad = std::min(ourLoad, o[0]);
        ourSave = std::min(ourSave, o[1]);
        peakKB = std::max(peakKB, o[2]);
        cLoad = std::min(cLoad, c[0]);
        cSave = std::min(cSave, c[1]);
    }

    // plistlib, timed inside Python.
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(kPythonTiming), input, theirs});
    p.waitForFinished(-1);
    const QJsonObject py = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const double pyLoad = py.value(QStringLiteral("load")).toDouble(-1);
    const double pyDump = py.value(QStringLiteral("dump")).toDouble(-1);
    if (pyLoad <= 0) {
        std::fprintf(stderr, "plistlib timing failed: %s\n", p.readAllStandardError().constData());
        return 1;
    }

    const double peakRatio = peakKB * 1024 / size;
    std::printf("\nbest of %d runs, each in a fresh process (plistlib: best of 3 in one process)\n", kRuns);
    std::printf("%-22s %10s %12s %12s\n", "", "ours (s)", "plistlib (s)", "libplist (s)");
    std::printf("%-22s %10.3f %12.3f %12.3f\n", "load", ourLoad, pyLoad, cLoad);
    std::printf("%-22s %10.3f %12.3f %12.3f\n", "save", ourSave, pyDump, cSave);
    std::printf("\nratios (ours / baseline):\n");
    std::printf("  load / plistlib load   %6.3f   (goal <= 0.5)  %s\n", ourLoad / pyLoad,
                ourLoad / pyLoad <= 0.5 ? "met" : "MISSED");
    std::printf("  load / libplist parse  %6.3f   (goal <= 1.0)  %s\n", ourLoad / cLoad,
                ourLoad / cLoad <= 1.0 ? "met" : "MISSED");
    std::printf("  save / plistlib dump   %6.3f\n", ourSave / pyDump);
    std::printf("  save / libplist write  %6.3f   (ours includes writing the file)\n", ourSave / cSave);
    std::printf("peak memory of our load and save: %.1f MB = %.2f x the file size (goal <= 4)  %s\n",
                peakKB / 1024, peakRatio, peakRatio <= 4 ? "met" : "MISSED");
    return 0;
}
