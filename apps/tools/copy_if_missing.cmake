# Copies SOURCE to TARGET unless TARGET exists (the program's own settings are kept).
if(NOT EXISTS "${TARGET}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
