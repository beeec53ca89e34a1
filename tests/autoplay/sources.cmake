# The autoplay bot: its skill model as a test program, and the seeded runs that hold the game to
# what a person can do (tests/autoplay/skill_goals.sh).
gw_test(test_autoplay autoplay gw_program gw_frontend)
foreach(skill human terminal)
  foreach(journey level endless)
    add_test(NAME autoplay.skill.${skill}.${journey}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/autoplay/skill_goals.sh $<TARGET_FILE:gravewick>
                     ${GW_ASSETS_DIR} ${skill} ${journey})
    set_tests_properties(autoplay.skill.${skill}.${journey} PROPERTIES TIMEOUT 600)
  endforeach()
endforeach()
