#pragma once

// Script files: registers the worker's hooks that open the script file, obey its lines and close
// it. Called once at start-up, before the worker is created.
void InstallScript();
