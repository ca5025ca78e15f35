// The real save dialog, driven as a user would: types, default suffix,
// folder, name, the overwrite prompt and a folder that does not exist.
#include "platform/save_dialog.h"
#include "preview/save_preview.h"
#include "tests/support/test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace gv::preview;

using namespace gv;

namespace {

// The dialog keeps its history in the user's Qt settings; keep it in the test's folder.
void keepDialogHistoryInTheTestFolder()
{
    // QSettings::setPath only affects QSettings objects created afterwards, so this has to run
    // before a dialog is constructed. answerModals calls it first for that reason.
    const QString config = test::workDir() + QStringLiteral("/config");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
}

// Calls handler once each time a modal window comes up (again) while body
// runs. The handler runs from the event loop, so it may close the window.
void answerModals(const std::function<void(QWidget *)> &handler, const std::function<void()> &body)
{
    keepDialogHistoryInTheTestFolder();
    // A QPointer turns null when its widget is destroyed, so a later window that happens to get
    // the same address still counts as new.
    QPointer<QWidget> handled;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Only a change of the active modal window counts. When a message box closes over the file
        // dialog, the active window goes from box back to dialog, so the same dialog reaches the
        // handler a second time.
        if (modal == handled)
            return;
        // Recorded before the handler is scheduled, so the next tick does not schedule it twice.
        // The handler gets its own single shot because accepting a dialog can open a message box
        // with a nested event loop: this timeout has returned by then, and polling goes on inside
        // that loop. With the modal window as context, the shot is dropped if the window is
        // destroyed first.
        handled = modal;
        if (modal)
            QTimer::singleShot(0, modal, [modal, &handler] { handler(modal); });
    });
    // body() blocks until its dialog is closed, so the poll must already be running when it
    // starts.
    poll.start();
    body();
    poll.stop();
}

// Without a typeChanged argument the request carries an empty function, which is enough for tests
// that never change the type.
SaveDialogRequest previewRequest(const QString &folder, std::function<QString(int)> typeChanged = {})
{
    SaveDialogRequest r;
    r.nameFilters = nameFiltersFromPairs(kSaveDialogFilter);
    // Types count from 1, so this is the first filter, and the Rtf suffix below belongs to it.
    r.typeIndex = 1;
    r.fileName = QStringLiteral("SampleText");
    r.initialDir = folder;
    r.defaultSuffix = QStringLiteral("Rtf");
    r.typeChanged = std::move(typeChanged);
    return r;
}

// A failed ASSERT here leaves this helper only, not the test that called it. The child name
// fileNameEdit belongs to Qt's own widget dialog; a native dialog would have no such child.
void typeNameAndAccept(QWidget *modal, const QString &name)
{
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
    // QFileDialog declares accept() protected while QDialog has it public. The call is virtual, so
    // the cast gives access and still runs QFileDialog's version.
    static_cast<QDialog *>(dialog)->accept(); // QFileDialog checks the name in its accept()
}

} // namespace

TEST(SaveDialog, FiltersKeepTheirNamesAndPatterns)
{
    EXPECT_EQ(nameFiltersFromPairs(kSaveDialogFilter),
              (QStringList{"RichText Format (Rtf) (*.rtf)", "MS Word (Doc) (*.doc)", "HTML (Html) (*.Html)",
                           "Bitmap (Bmp) (*.bmp)"}));
    // The text splits into "A", "*.a" and "dangling". The third part has no pattern to pair with
    // and yields no filter.
    EXPECT_EQ(nameFiltersFromPairs(QStringLiteral("A|*.a|dangling")), QStringList{"A (*.a)"});
}

TEST(SaveDialog, OpensAsAskedAndTheTypeChangeSetsTheSuffix)
{
    const QString folder = test::workDir() + QStringLiteral("/out");
    QDir().mkpath(folder);
    const QString startDir = QDir::currentPath();
    QList<int> typeChanges;
    // The returned name becomes the dialog's new default suffix: type 2 gives "Doc".
    const SaveDialogRequest request = previewRequest(folder, [&](int type) {
        typeChanges << type;
        return saveFormatName(type);
    });

    QStringList seenFilters;
    QString seenType, seenFolder, seenName, seenSuffix;
    bool asksBeforeReplacing = false;
    SaveDialogAnswer answer;
    answerModals(
        [&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            // The opening state is read before the key press below changes the type and the
            // suffix.
            seenFilters = dialog->nameFilters();
            seenType = dialog->selectedNameFilter();
            seenFolder = dialog->directory().absolutePath();
            seenName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // The user picks the next type in the list.
            QTest::keyClick(dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")), Qt::Key_Down);
            // keyClick delivers the key before it returns, so the type change has already been
            // handled when the suffix is read.
            seenSuffix = dialog->defaultSuffix();
            // The name is typed without an extension, so the dialog has to add the suffix of the
            // new type.
            typeNameAndAccept(dialog, QStringLiteral("report"));
        },
        [&] { answer = runSaveFileDialog(nullptr, request); });

    EXPECT_EQ(seenFilters, request.nameFilters);
    EXPECT_EQ(seenType, "RichText Format (Rtf)") << "type 1 selected, shown by its name";
    EXPECT_EQ(seenFolder, folder);
    EXPECT_EQ(seenName, "SampleText");
    EXPECT_TRUE(asksBeforeReplacing);
    // One entry only: selecting type 1 while the dialog is being set up must not be reported as a
    // change.
    EXPECT_EQ(typeChanges, QList<int>{2});
    EXPECT_EQ(seenSuffix, "Doc");
    // "report" plus the suffix "Doc" set by the change to type 2; the suffix keeps its capital
    // letter.
    EXPECT_EQ(answer.path, folder + QStringLiteral("/report.Doc"));
    EXPECT_EQ(answer.typeIndex, 2);
    EXPECT_EQ(QDir::currentPath(), startDir) << "the working directory stays";
}

TEST(SaveDialog, AsksBeforeReplacingAFile)
{
    const QString existing = test::workDir() + QStringLiteral("/exists.rtf");
    test::writeFile(existing, "keep");
    int dialogs = 0;
    QString question;
    // Starts with a path that is not empty, so the empty path checked at the end must come from
    // the cancelled dialog.
    SaveDialogAnswer answer{QStringLiteral("unset"), 0};
    answerModals(
        [&](QWidget *modal) {
            // The handler runs three times: the file dialog gets the existing name, the message
            // box gets No, and the file dialog, active again, is cancelled. Message boxes are not
            // counted in dialogs.
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                question = box->text();
                box->button(QMessageBox::No)->click();
            } else if (++dialogs == 1) {
                typeNameAndAccept(modal, QStringLiteral("exists.rtf"));
            } else {
                // Without this cancel the dialog would stay open and runSaveFileDialog would not
                // return.
                qobject_cast<QDialog *>(modal)->reject();
            }
        },
        [&] { answer = runSaveFileDialog(nullptr, previewRequest(test::workDir())); });

    EXPECT_TRUE(question.contains(QStringLiteral("exists.rtf"))) << question.toStdString();
    EXPECT_EQ(dialogs, 2) << "after No the dialog stays open";
    EXPECT_TRUE(answer.path.isEmpty());
    EXPECT_EQ(test::readFile(existing), "keep");
}

TEST(SaveDialog, RefusesAFolderThatDoesNotExist)
{
    const QString missing = test::workDir() + QStringLiteral("/missing");
    int dialogs = 0;
    QString warning;
    SaveDialogAnswer answer{QStringLiteral("unset"), 0};
    answerModals(
        [&](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                warning = box->text();
                box->accept();
            } else if (++dialogs == 1) {
                // An absolute path typed in the name box takes the dialog out of its starting
                // folder, which does exist.
                typeNameAndAccept(modal, missing + QStringLiteral("/x.rtf"));
            } else {
                qobject_cast<QDialog *>(modal)->reject();
            }
        },
        [&] { answer = runSaveFileDialog(nullptr, previewRequest(test::workDir())); });

    // The warning has to name the folder, not merely report that something failed.
    EXPECT_TRUE(warning.contains(missing)) << warning.toStdString();
    EXPECT_EQ(dialogs, 2) << "the dialog comes back for another name";
    EXPECT_TRUE(answer.path.isEmpty());
    // Refusing must not create the folder as a side effect.
    EXPECT_FALSE(QDir(missing).exists());
}
