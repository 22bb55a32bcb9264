#pragma once
// Every service the installer's libraries call back into: the installer's own error box,
// fatal-error exit, shutdown, extraction question, next-volume dialog, uninstall log and
// file-search note; the installation run's message boxes, operations and step system; the plug-in
// host; the wizard's pages, navigation and finish actions. The program connects them once, at its
// start, before anything can call one of them.
void connectInstallerServices();
