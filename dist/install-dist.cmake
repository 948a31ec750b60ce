# Copies the shipped content of dist/ (Skins/, DOC/) into the program folder.
foreach(sub Skins DOC)
  if(EXISTS ${SRC}/${sub})
    file(COPY ${SRC}/${sub}/ DESTINATION ${DST}/${sub})
  endif()
endforeach()
# The information window's shortcuts to the maker's page and address.
foreach(f Homepage.URL Mail.URL)
  if(EXISTS ${SRC}/${f})
    file(COPY ${SRC}/${f} DESTINATION ${DST})
  endif()
endforeach()
