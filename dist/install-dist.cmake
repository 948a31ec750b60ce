# Copies the shipped content of dist/ (Skins/, DOC/) into the program folder.
foreach(sub Skins DOC)
  if(EXISTS ${SRC}/${sub})
    file(COPY ${SRC}/${sub}/ DESTINATION ${DST}/${sub})
  endif()
endforeach()
