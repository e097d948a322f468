// The Classes editor on the sample world VeDoriz, two measures, each against a baseline run in
// the same process, alternately, with the ratio of the medians printed:
//
// 1. opening the editor (every run-time field built: ability rows, level rows, both spell
//    grids) against creating the same number of plain line edits and labels in a bare widget
//    and showing it. Goal: at most 1.5.
// 2. showing one class after another (every field loaded) against setting the same texts on
//    that many bare line edits. Goal: at most 2.

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListBox.h"
#include "ui/editors/winClasses.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRounds = 9;

bool makeWorld(const QString &file)
{
    QString sql;
    for (const char *part : {"/data/schema.sql", "/data/worlds/VeDoriz.sql"}) {
        QFile f(QStringLiteral(WENDREL_SOURCE_DIR) + QLatin1String(part));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        sql += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    const QByteArray text = ("BEGIN;\n" + sql + "\nCOMMIT;").toUtf8();
    char *err = nullptr;
    const bool ok = sqlite3_exec(db, text.constData(), nullptr, nullptr, &err) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", err ? err : "error");
    sqlite3_free(err);
    sqlite3_close(db);
    return ok;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Answers every message box at once, so that a stored value missing from a pop-up does not stop the run.
class Silent : public platform::DialogResponder
{
public:
    Silent() { platform::setDialogResponder(this); }
    ~Silent() override { platform::setDialogResponder(nullptr); }
    void message(const QString &) override {}
    int question(const QString &, int code) override
    {
        return code == platform::kYesNo ? platform::kNo : platform::kCancel;
    }
    QString selectFolder(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    bool printerSetup(QPrinter *) override { return false; }
    void modal(QDialog *dialog) override { dialog->reject(); }
};

// The bare widget: edits line edits and labels placed by position, shown.
struct Bare
{
    QWidget window;
    QVector<QLineEdit *> edits;

    Bare(int lineEdits, int labels)
    {
        for (int i = 0; i < lineEdits; ++i) {
            auto *e = new QLineEdit(&window);
            e->setGeometry(10 + (i % 20) * 40, 10 + (i / 20) * 18, 36, 17);
            edits << e;
        }
        for (int i = 0; i < labels; ++i) {
            auto *l = new QLabel(QString::number(i), &window);
            l->setGeometry(900 + (i % 4) * 40, 10 + (i / 4) * 18, 36, 17);
        }
        window.resize(1100, 700);
        window.show();
        QCoreApplication::processEvents();
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Silent silent;

    QTemporaryDir dir;
    const QString file = dir.filePath("Database.wkdb");
    if (!makeWorld(file)) {
        std::fprintf(stderr, "could not build the world\n");
        return 1;
    }
    platform::Database db;
    if (!db.Connect(file))
        return 1;
    Globals::db = &db;

    // What the editor builds, and the texts each class puts into its line edits.
    int lineEdits = 0;
    int labels = 0;
    int classes = 0;
    QVector<QStringList> classTexts;
    {
        auto *w = platform::WindowRegistry::get<winClasses>();
        w->show();
        QCoreApplication::processEvents();
        const auto edits = w->findChildren<QLineEdit *>();
        lineEdits = edits.size();
        labels = w->findChildren<QLabel *>().size();
        classes = w->lstClasses->ListCount();
        for (int c = 0; c < classes; ++c) {
            CarbonDeclares::SetWindowModified(w, false);
            w->lstClasses->setListIndex(c);
            QStringList texts;
            for (QLineEdit *e : edits)
                texts << e->text();
            classTexts << texts;
        }
        CarbonDeclares::SetWindowModified(w, false);
        delete w;
    }

    QVector<double> openEditor, openBare, showEditor, showBare;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;

        timer.start();
        {
            Bare bare(lineEdits, labels);
            openBare << timer.nsecsElapsed() / 1e6;
            timer.start();
            for (const QStringList &texts : std::as_const(classTexts)) {
                for (int i = 0; i < texts.size(); ++i)
                    bare.edits[i]->setText(texts[i]);
                QCoreApplication::processEvents();
            }
            showBare << timer.nsecsElapsed() / 1e6;
        }

        timer.start();
        {
            auto *w = platform::WindowRegistry::get<winClasses>();
            w->show();
            QCoreApplication::processEvents();
            openEditor << timer.nsecsElapsed() / 1e6;
            timer.start();
            for (int c = 0; c < classes; ++c) {
                // Each class is shown as if the one before had been left unchanged.
                CarbonDeclares::SetWindowModified(w, false);
                w->lstClasses->setListIndex(c);
                QCoreApplication::processEvents();
            }
            showEditor << timer.nsecsElapsed() / 1e6;
            CarbonDeclares::SetWindowModified(w, false);
            delete w;
        }
    }
    Globals::db = nullptr;

    const double oe = median(openEditor), ob = median(openBare);
    const double se = median(showEditor), sb = median(showBare);
    std::printf("winClasses open on VeDoriz (%d line edits, %d labels): %.1f ms (median of %d)\n", lineEdits, labels,
                oe, kRounds);
    std::printf("baseline (as many bare line edits and labels, shown): %.1f ms\n", ob);
    std::printf("ratio open editor / baseline: %.2f (goal <= 1.5)\n", oe / ob);
    std::printf("showing %d classes in turn: %.1f ms; setting the same texts on bare line edits: %.1f ms\n", classes,
                se, sb);
    std::printf("ratio show classes / baseline: %.2f (goal <= 2)\n", se / sb);
    return 0;
}
