/*
 * Collects the window's named widgets into one struct of typed pointers, so a layout that lacks
 * one fails at the lookup and not at a later use. The struct owns nothing: the pointers hold only
 * as long as the window keeps its widgets.
 */
#include "common/WindowWidgets.h"

#include "DroppableListView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include <stdexcept>

namespace tvk {

namespace {

template <typename T>
T* required(QMainWindow* ui, const char* name)
{
    // findChild searches nested children too and matches name and class together; a widget of
    // another class counts as missing.
    T* widget = ui->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        throw std::runtime_error(std::string("the window layout has no widget \"") + name + "\" of the right kind");
    return widget;
}

} // namespace

WindowWidgets WindowWidgets::find(QMainWindow* ui)
{
    WindowWidgets widgets;
    widgets.presets = required<QComboBox>(ui, "presets");
    widgets.filter = required<QLineEdit>(ui, "filter");
    widgets.itemList = required<DroppableListView>(ui, "itemList");
    widgets.displayIconBtn = required<QAbstractButton>(ui, "displayIconBtn");
    widgets.displayListBtn = required<QAbstractButton>(ui, "displayListBtn");
    widgets.matchModeBtn = required<QAbstractButton>(ui, "matchModeBtn");
    widgets.resultCount = required<QLabel>(ui, "resultCount");
    return widgets;
}

} // namespace tvk
