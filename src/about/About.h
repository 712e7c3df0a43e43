#pragma once

#include "about/CenterOnScreen.h"

#include <QDialog>
#include <QString>

class DocumentOpener;

// The maker's home page: the banner's tooltip, the tray's address item and the about box's link.
inline constexpr char HomePageAddress[] = "https://karvel.example.org/";
// The address the about box's author line writes to.
inline constexpr char AuthorMailAddress[] = "mailto:karvel@example.org";

// The help page "help/help.htm": beside the executable, else in the installed data folder;
// the path beside the executable when neither holds it (AppPaths::findResource).
QString HelpPagePath();

// Hands a path or address to the desktop's "open" action; when no program could be started
// for it, a message says so and names the target.
void OpenDocument(DocumentOpener &opener, const QString &target);

// The about box: made once at start-up and centred then; later showings leave it where the
// user last put it.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(DocumentOpener &opener, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    // The author line: opens the mail address; the box stays open.
    void Label3Click();
    // The home page line: opens the product page; the box stays open.
    void Label4Click();
    // "&Ok": closes the box.
    void Button1Click();

private:
    void FormCreate();

    DocumentOpener &m_opener;
};
