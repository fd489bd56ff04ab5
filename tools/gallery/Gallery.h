#pragma once

#include <QString>
#include <functional>

class QWidget;

// The gallery: the launcher, every page of the wizard and the wait window as a person sees
// them, drawn offscreen with the disc's own settings and licence and with sample values a
// person would have entered (two devices found, a network name, keys). The user guide shows
// these pictures, made at build time, and the render test checks them.
//
// Each window is shown in turn and handed to the camera with its picture's name
// ("launcher", "wizard-04-FrameDevList1", ...); the camera grabs what it needs. No engine is
// made, so nothing is sent. Needs a QApplication.
using GalleryCamera = std::function<void(QWidget *window, const QString &name)>;

// discFiles: the folder of the disc's source files (qrx-setup.ini, license.rtf). Returns an
// empty text, or what kept the gallery from being drawn.
QString RunGallery(const QString &discFiles, const GalleryCamera &camera);
