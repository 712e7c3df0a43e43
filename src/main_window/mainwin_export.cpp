// "Export to ...": every done task into one HTML page through the template Templet.htm.
#include "main_window/mainwin.h"

#include "main_window/TemplateExport.h"
#include "messages/Errors.h"
#include "messages/Failure.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QFileDialog>

namespace {

// A user's own template in the data folder wins over the one installed with the program.
QString templatePath()
{
    return AppPaths::findUserResource(QStringLiteral("Templet.htm"));
}

} // namespace

void TfrmMain::spExportClick()
{
    const QString fileName = askExportFileName();
    if (fileName.isEmpty())
        return;
    m_lastExportFileName = fileName;

    QByteArray templateBytes;
    if (!ReadTemplate(templatePath(), &templateBytes)) {
        ShowInfo(MsgText(Msg::TemplateMissing));
        templateBytes.clear();
    }
    QList<TaskRecord> records;
    records.reserve(doneShow->count());
    for (int i = 0; i < doneShow->count(); ++i)
        records.append(*doneShow->recordAt(i));
    // A file the user chose that cannot be written is told, and the window goes on: nothing
    // of the tasks is lost, and another place can be chosen.
    try {
        AtomicFile::write(fileName, AssembleExport(templateBytes, records));
    } catch (const Failure &failure) {
        ShowInfo(failure.message());
    }
}

QString TfrmMain::askExportFileName()
{
    if (m_services.exportFileName)
        return m_services.exportFileName(m_lastExportFileName);
    QFileDialog dialog(this, QString(), m_lastExportFileName, tr("HTML File(*.htm)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!m_lastExportFileName.isEmpty())
        dialog.selectFile(m_lastExportFileName);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().constFirst()
               : QString();
}
