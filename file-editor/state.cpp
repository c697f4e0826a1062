/*
 * One function-local FileEditorVars instance, and a reset to default values.
 */
#include "file-editor/state.h"

namespace file_editor {

FileEditorVars& vars() {
  static FileEditorVars instance;
  return instance;
}

void reset_vars() { vars() = FileEditorVars{}; }

}  // namespace file_editor
