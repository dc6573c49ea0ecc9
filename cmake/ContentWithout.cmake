# Copies the content folder SRC to DST without the scenes named in SCENES (a ;-list), so a
# playtest can check what the game does when a scene it loads is not in the build.
file(REMOVE_RECURSE ${DST})
file(COPY ${SRC}/ DESTINATION ${DST})
foreach(scene ${SCENES})
  file(REMOVE ${DST}/scenes/${scene}.json)
endforeach()
