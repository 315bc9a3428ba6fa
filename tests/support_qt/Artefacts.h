#pragma once
#include <QString>

class QWidget;

// Saves a grab of the widget as <build>/artefacts/<name>.png for a developer to look at; returns
// the file's path, or an empty text when it could not be written.
QString SaveArtefact(QWidget& widget, const QString& name);
