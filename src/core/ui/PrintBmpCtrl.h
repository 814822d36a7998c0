#pragma once

// Prints what a control shows as a one-page report, with the logo and the
// project lines: the bitmap report of the report services.

#include <QString>

class QWidget;

// Captures `ctrl` with up to three controls hidden for the capture, turns
// its window colours white and shows the bitmap report titled `title` and
// `subtitle`. Nothing without a control or without a project.
void PrintBmpCtrl(QWidget *ctrl, const QString &title, const QString &subtitle, QWidget *invCtrl1 = nullptr,
                  QWidget *invCtrl2 = nullptr, QWidget *invCtrl3 = nullptr);
