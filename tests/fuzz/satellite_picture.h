// What the satellite menu does with a picture once it is a BMP file: load it
// as the map's background, draw the window's picture and the cloud
// cross-sections through it, and save it. The picture targets go through
// real files, as the program does, in a folder of their own.
#pragma once

#include <QImage>
#include <string>

namespace soraz {

// Starts the toolkit on its offscreen platform (the canvas needs fonts).
void StartToolkit();

// A fresh folder for this process's files, removed when it ends; on memory
// (/dev/shm) where the machine has it, since the targets write, flush and
// read files thousands of times a second.
const std::string& ScratchFolder();
std::string ScratchPath(const std::string& name);

void WriteScratchFile(const std::string& path, std::string_view bytes);
// Every byte, or aborts.
std::string ReadScratchFile(const std::string& path);

// Loads the BMP at `path` as the image menu does. When it is readable, draws
// on it and saves it, checking that the canvas shows the picture's pixels
// and that the saved file is the loaded one byte for byte; returns the
// picture as the canvas holds it (null when the file was refused).
QImage LoadDrawAndSave(const std::string& path);

}  // namespace soraz
