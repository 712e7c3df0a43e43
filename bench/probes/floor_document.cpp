// The floors under Karvel's start and memory at large sizes, in a bare Qt program:
//   floor_document list FILE    pugixml parses the task file (with the task file's options),
//                               a plain list is filled with every item's title in one go,
//                               shown and painted;
//   floor_document parse FILE   pugixml parses the task file and keeps the document, beside
//                               an empty window that is shown and painted.
#include "ProbeReport.h"

#include <QApplication>
#include <QListWidget>
#include <QStringList>

#include <pugixml.hpp>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    const bool list = arguments.at(1) == u"list";

    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                             pugi::parse_declaration | pugi::parse_doctype |
                             pugi::parse_ws_pcdata_single;
    if (!document.load_file(arguments.at(2).toLocal8Bit().constData(), options))
        return 3;

    QListWidget rows;
    QWidget empty;
    QWidget *window = &empty;
    if (list) {
        QStringList titles;
        for (pugi::xml_node item = document.document_element().first_child(); item;
             item = item.next_sibling())
            titles.append(QString::fromUtf8(item.child("Title").child_value()));
        rows.addItems(titles);
        window = &rows;
    }
    window->resize(208, 356);
    // The first paint belongs to the repaint of the whole window, list rows included.
    app.installEventFilter(new Probe::WhenPainted([](const QWidget *) { return true; }));
    window->show();
    return app.exec();
}
