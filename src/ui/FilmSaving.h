#pragma once

// ファイル > 描画の様子を保存…: the film of the picture's making, as an animated WebP. The program
// makes it in a process of its own (FilmProcess.h), so this one goes on as it is, its windows
// responsive and nothing drawn in them. A small window shows how far the film is and gives it up
// on 中止; once the film is written it closes itself, unless it has something to say: that the
// making was sampled, or that the picture's history kept only its first steps.

class QProgressDialog;
class QWidget;

// Asks for a name in the desktop's dialog and starts the film of the picture as it is now. One
// film is made at a time: while one is made, the item brings its window forward; the window of
// one that is done goes.
void SaveFilmAs(QWidget* parent);

// The window of the film being made, or just made and saying something; shown once the film has
// taken half a second.
QProgressDialog* FilmWindow();
