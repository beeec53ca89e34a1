# The autoplay bot: its skill model as a test program, and the seeded runs that hold the game to
# what a person can do: one case a seed (they run side by side), and one that counts the ten
# against the goals (tests/autoplay/skill_goals.sh).
gw_test(test_autoplay autoplay gw_program gw_frontend)
set(GW_SKILL_RESULTS ${CMAKE_CURRENT_BINARY_DIR}/skill_results)
foreach(skill human terminal)
  foreach(journey level endless)
    set(goal autoplay.skill.${skill}.${journey})
    foreach(seed RANGE 1 10)
      add_test(NAME ${goal}.seed${seed}
               COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/autoplay/skill_goals.sh run
                       $<TARGET_FILE:gravewick> ${GW_ASSETS_DIR} ${skill} ${journey} ${seed}
                       ${GW_SKILL_RESULTS})
      set_tests_properties(${goal}.seed${seed} PROPERTIES TIMEOUT 300 FIXTURES_SETUP ${goal})
    endforeach()
    add_test(NAME ${goal}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/autoplay/skill_goals.sh check ${skill}
                     ${journey} ${GW_SKILL_RESULTS})
    set_tests_properties(${goal} PROPERTIES FIXTURES_REQUIRED ${goal})
  endforeach()
endforeach()
