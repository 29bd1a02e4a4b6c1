#pragma once

class QWidget;

// The shift-schedule window "Смены" (modal), closing only when its schedules pass the check.
void ShowShiftsWindow(QWidget *parent);
// "Настройка бригад" (modal).
void ShowBrigadeShiftsWindow(QWidget *parent);
// "Описания простоев" (modal).
void ShowIdleCommentsWindow(QWidget *parent);
